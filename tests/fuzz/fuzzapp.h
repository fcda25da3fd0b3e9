#pragma once

#include <QGuiApplication>

// Reading documents lays out text and decodes images, which needs a GUI
// application; fuzz targets make one on the offscreen platform.
inline void ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's warnings about what it cannot read would flood the fuzzer's log.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        static QGuiApplication app(argc, argv);
    }
}

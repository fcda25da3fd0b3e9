#pragma once

#include "geometry/diagnostic.h"

#include <QGuiApplication>

// Reading documents lays out text and decodes images, which needs a GUI
// application: a fuzz target that includes this header (once, it defines
// the target's start-up) gets one on the offscreen platform, and no
// diagnostic lines.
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

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ensureGuiApplication();
    setDiagnosticSink([](std::string_view) {});
    return 0;
}

#pragma once

#include "geometry/diagnostic.h"

#include <QGuiApplication>
#include <QThreadPool>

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
        // Work shared out to pool threads and the caller (saving) runs on this
        // thread instead: libFuzzer checks for leaks input by input, and a
        // pool thread keeps caches (its fonts) from one input to the next
        // where the leak check cannot see them held.
        QThreadPool::globalInstance()->setMaxThreadCount(1);
    }
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    ensureGuiApplication();
    setDiagnosticSink([](std::string_view) {});
    return 0;
}

#pragma once

#include "app/mainwindow.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A main window of its own for a GUI test: settings in a folder of the run,
// quitting stubbed out, shown at the given size and exposed before use.
struct TestWindow {
    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;

    bool start(const QSize &size)
    {
        if (!dir.isValid())
            return false;
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        window = std::make_unique<MainWindow>();
        window->quitApplication = [] {};
        window->resize(size);
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowExposed(window.get());
    }
};

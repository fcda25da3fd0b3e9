#pragma once

#include <QApplication>

class MainWindow;

// The application: opens files the desktop asks the running program to
// open, runs the quit flow when the system asks to quit, and watches every
// event for the colour picker's screen picking.
class AwesomeApplication : public QApplication {
    Q_OBJECT

public:
    AwesomeApplication(int &argc, char **argv);
    void setMainWindow(MainWindow *window) { mainWindow = window; }

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    bool event(QEvent *event) override;

private:
    MainWindow *mainWindow = nullptr;
};

#pragma once

#include <QApplication>

class MainWindow;

// The application: opens files the desktop asks the running program to
// open, and runs the quit flow when the system asks to quit.
class AwesomeApplication : public QApplication {
    Q_OBJECT

public:
    AwesomeApplication(int &argc, char **argv);
    void setMainWindow(MainWindow *window) { mainWindow = window; }

protected:
    bool event(QEvent *event) override;

private:
    MainWindow *mainWindow = nullptr;
};

#include "app/application.h"

#include "app/mainwindow.h"

#include <QFileOpenEvent>

AwesomeApplication::AwesomeApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool AwesomeApplication::event(QEvent *event)
{
    if (event->type() == QEvent::FileOpen && mainWindow) {
        // Files the desktop hands over are opened but not remembered as recent.
        mainWindow->openFile(static_cast<QFileOpenEvent *>(event)->file(), false);
        return true;
    }
    return QApplication::event(event);
}

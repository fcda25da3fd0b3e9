#include "app/application.h"

#include "app/colorpicker/colorpicker.h"
#include "app/mainwindow.h"

#include <QFileOpenEvent>

AwesomeApplication::AwesomeApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    installEventFilter(this);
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

bool AwesomeApplication::eventFilter(QObject *watched, QEvent *event)
{
    // A press that picks a colour still goes on to the widget under the
    // pointer.
    SColorPicker::pickFromScreen(event);
    return QApplication::eventFilter(watched, event);
}

/*
 * Passes controller reports on to the tabs and the window, and caches the clipboard image;
 * clipDataChanged() has to be connected from outside.
 */
#include "app/windowpanels.h"

#include "app/mainwindow.h"
#include "app/widgets/documenttab.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

WindowPanels::WindowPanels(MainWindow *window, DocumentTab *tabs)
    : QObject(window), window(window), tabs(tabs)
{
}

void WindowPanels::documentsChanged()
{
    tabs->rebuild();
}

void WindowPanels::setEnabledCommands(const QList<int> &ids)
{
    window->setEnabledCommands(ids);
}

void WindowPanels::clipDataChanged()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Content without an image clears the cache, so an older image is not pasted.
    clipboard = data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
}

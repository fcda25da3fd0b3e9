#pragma once

#include "canvas/uitool.h"

#include <QImage>
#include <QObject>

class DocumentTab;
class MainWindow;

// The window's side of what the controller reports to the panels: tabs
// follow the documents, menu actions follow the enabled commands, and the
// latest clipboard image is kept for Paste.
class WindowPanels : public QObject, public NullUITool {
    Q_OBJECT

public:
    WindowPanels(MainWindow *window, DocumentTab *tabs);

    void documentsChanged() override;
    void setEnabledCommands(const QList<int> &ids) override;
    QImage clipboardImage() override { return clipboard; }

public Q_SLOTS:
    void clipDataChanged();

private:
    MainWindow *window;
    DocumentTab *tabs;
    QImage clipboard;
};

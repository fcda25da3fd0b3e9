#pragma once

#include "app/widgets/imagebutton.h"

#include <QToolButton>
#include <QVector>
#include <QWidget>

class CanvasController;
class QMessageBox;
class SDocument;

// What the tabs need from the window around them.
class TabHost {
public:
    virtual ~TabHost() = default;
    // Saves a document (asking for a name when it has none); false when it
    // was not saved.
    virtual bool saveDocument(SDocument *doc) = 0;
    // A tab's document was closed: the window goes on with a pending quit.
    virtual void tabClosed() = 0;
    // The user stopped a close; a pending quit ends.
    virtual void closeCancelled() = 0;
};

class DocumentTab;

// One document's tab: its title, its close cross and the save prompt.
class TabButton : public QToolButton {
    Q_OBJECT

public:
    TabButton(DocumentTab *bar, QWidget *parent);
    void setDocument(CanvasController *controller, SDocument *doc);
    SDocument *document() const { return doc; }
    // Closes the tab's document, asking first when it has unsaved changes.
    void requestClose();
    QMessageBox *savePrompt() const { return prompt; }

public Q_SLOTS:
    void selfClicked();
    void closeClicked();
    void finishClose(int result);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DocumentTab *bar;
    ImageButton *closeButton;
    CanvasController *controller = nullptr;
    SDocument *doc = nullptr;
    QMessageBox *prompt = nullptr;
};

// The row of document tabs above the canvas. Tab buttons are pooled: never
// deleted, only hidden and reused.
class DocumentTab : public QWidget {
    Q_OBJECT

public:
    explicit DocumentTab(QWidget *parent = nullptr);
    void setController(CanvasController *c) { controller = c; }
    void setHost(TabHost *h) { host = h; }
    TabHost *tabHost() const { return host; }
    const QVector<TabButton *> &tabs() const { return pool; }
    // The tab of a document, or null.
    TabButton *tabOf(SDocument *doc) const;

public Q_SLOTS:
    // Lays the tabs out again for the open documents.
    void rebuild();
    // Each tab's title again: a document's name, marked while it has
    // unsaved changes.
    void refreshTitles();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    CanvasController *controller = nullptr;
    TabHost *host = nullptr;
    QVector<TabButton *> pool;
};

#pragma once

#include "ui_docsetup.h"

#include <QDialog>

class CanvasController;

// The canvas size and grid step of the current document, as a sheet over
// the main window.
class DocumentSetup : public QDialog, private Ui_DocSetup {
    Q_OBJECT

public:
    explicit DocumentSetup(QWidget *parent = nullptr);

    void setController(CanvasController *controller);
    // Shows the current document's values; the fields keep what they show
    // when no document is current.
    void load();

public Q_SLOTS:
    void OKClick();
    void cancelClick();

private:
    CanvasController *controller = nullptr;
};

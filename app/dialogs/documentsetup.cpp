/*
 * Moves the canvas size and grid step between the current document and the spin boxes: load()
 * fills them before the sheet opens, and OK passes them to the controller.
 */
#include "app/dialogs/documentsetup.h"

#include "canvas/controller.h"

DocumentSetup::DocumentSetup(QWidget *parent)
    : QDialog(parent, Qt::Sheet)
{
    setupUi(this);
    connect(pushButtonOK, &QPushButton::clicked, this, &DocumentSetup::OKClick);
    connect(pushButtonCancel, &QPushButton::clicked, this, &DocumentSetup::cancelClick);
}

void DocumentSetup::setController(CanvasController *canvasController)
{
    controller = canvasController;
}

void DocumentSetup::load()
{
    const SDocument *doc = controller ? controller->currentDocument() : nullptr;
    if (!doc)
        return;
    doubleSpinBoxWidth->setValue(doc->width);
    doubleSpinBoxHeight->setValue(doc->height);
    doubleSpinBoxGridStep->setValue(doc->gridStep);
}

void DocumentSetup::OKClick()
{
    accept();
    // The int casts drop any fraction of the size, so 640.9 becomes 640; the grid step keeps its
    // own.
    if (controller)
        controller->setupDocument(int(doubleSpinBoxWidth->value()), int(doubleSpinBoxHeight->value()),
                                  float(doubleSpinBoxGridStep->value()));
}

void DocumentSetup::cancelClick()
{
    reject();
}

/*
 * Passes the chosen row and column counts to the controller's convertToMesh() when OK is clicked;
 * Cancel closes the dialog and leaves the controller alone.
 */
#include "app/dialogs/meshpara.h"

#include "canvas/controller.h"

MeshPara::MeshPara(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    connect(pushButtonOK, &QPushButton::clicked, this, &MeshPara::OKClick);
    connect(pushButtonCancel, &QPushButton::clicked, this, &MeshPara::cancelClick);
}

void MeshPara::setController(CanvasController *canvasController)
{
    controller = canvasController;
}

void MeshPara::OKClick()
{
    accept();
    if (controller)
        controller->convertToMesh(spinBoxRows->value(), spinBoxCells->value());
}

void MeshPara::cancelClick()
{
    reject();
}

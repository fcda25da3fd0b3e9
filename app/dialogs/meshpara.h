#pragma once

#include "ui_meshpara.h"

#include <QDialog>

class CanvasController;

// Rows and columns of the gradient mesh the selected paths become.
class MeshPara : public QDialog, private Ui_MeshPara {
    Q_OBJECT

public:
    explicit MeshPara(QWidget *parent = nullptr);

    void setController(CanvasController *controller);

public Q_SLOTS:
    void OKClick();
    void cancelClick();

private:
    CanvasController *controller = nullptr;
};

#pragma once

#include "canvas/uitool.h"
#include "ui_info.h"

#include <QWidget>

// The info panel: position, size, shear, rotation and SVG id of the
// selection, and the shadow's blur and offset. A passive form: the tool
// panel fills it and forwards its edits.
class UIInfo : public QWidget, public Ui_Info {
    Q_OBJECT

public:
    explicit UIInfo(QWidget *parent = nullptr);

    // Shows the selection's geometry for the tool in use, quietly: the
    // select tool shows everything, direct selection only the position of
    // the selected points, other tools change nothing. The panel's shape
    // for the tool is set by fitTool when the tool changes.
    void showGeometry(const GeometryInfo &info, int tool);
    // The whole panel for the select tool, the position alone for direct
    // selection; other tools keep what is shown.
    void fitTool(int tool);
    // The record of the fields after an edit; changedField says whether the
    // edit came from X (0), Y (1) or another field (-1).
    GeometryInfo editedGeometry(const QObject *editedField) const;
    void showShadow(float blur, float offsetX, float offsetY);

    QList<QDoubleSpinBox *> geometryFields() const;
    QList<QSpinBox *> shadowFields() const;
};

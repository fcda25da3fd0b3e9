/*
 * Moves selection and shadow values between plain records and the spin boxes of a form. Values
 * shown from outside are written with the boxes' signals blocked, so they do not come back as user
 * edits; user edits are collected by reading all the geometry fields again.
 */
#include "app/panels/info.h"

#include <QSignalBlocker>

#include <vector>

namespace {

constexpr QSize kFullSize(300, 225);
constexpr QSize kPointSize(160, 100);

// Equal minimum and maximum sizes keep the user and layouts from resizing the panel.
void fixSize(QWidget *widget, const QSize &size)
{
    widget->setMinimumSize(size);
    widget->setMaximumSize(size);
    widget->resize(size);
}

} // namespace

UIInfo::UIInfo(QWidget *parent)
    : QWidget(parent)
{
    setupUi(this);
}

QList<QDoubleSpinBox *> UIInfo::geometryFields() const
{
    return {doubleSpinBoxX, doubleSpinBoxY, doubleSpinBoxW, doubleSpinBoxH, doubleSpinBoxS, doubleSpinBoxR};
}

QList<QSpinBox *> UIInfo::shadowFields() const
{
    return {spinBoxShadowBlur, spinBoxShadowOffsetX, spinBoxShadowOffsetY};
}

void UIInfo::showGeometry(const GeometryInfo &info, int tool)
{
    // The blockers live until the function returns, so the writes below send no valueChanged from
    // these boxes.
    std::vector<QSignalBlocker> quiet;
    for (QDoubleSpinBox *field : geometryFields())
        quiet.emplace_back(field);
    if (tool == 0) {
        doubleSpinBoxX->setValue(info.x);
        doubleSpinBoxY->setValue(info.y);
        doubleSpinBoxW->setValue(info.width);
        doubleSpinBoxH->setValue(info.height);
        doubleSpinBoxS->setValue(info.shear);
        doubleSpinBoxR->setValue(info.rotation);
        // An id belongs to one object, so with none or several selected the field is emptied and
        // disabled.
        lineEditID->setEnabled(info.count == 1);
        lineEditID->setText(info.count == 1 ? info.id : QString());
    } else if (tool == 1) {
        doubleSpinBoxX->setValue(info.x);
        doubleSpinBoxY->setValue(info.y);
    }
}

void UIInfo::fitTool(int tool)
{
    if (tool == 0) {
        fixSize(this, kFullSize);
        groupBoxShear->show();
    } else if (tool == 1) {
        fixSize(this, kPointSize);
        groupBoxShear->hide();
    }
}

GeometryInfo UIInfo::editedGeometry(const QObject *editedField) const
{
    GeometryInfo info;
    info.x = float(doubleSpinBoxX->value());
    info.y = float(doubleSpinBoxY->value());
    info.width = float(doubleSpinBoxW->value());
    info.height = float(doubleSpinBoxH->value());
    info.shear = float(doubleSpinBoxS->value());
    info.rotation = float(doubleSpinBoxR->value());
    info.id = lineEditID->text();
    // A null or unlisted sender gives -1, the same as an edit of the size, shear or rotation.
    info.changedField = editedField == doubleSpinBoxX ? 0 : editedField == doubleSpinBoxY ? 1 : -1;
    return info;
}

// The boxes hold whole numbers and the casts cut toward zero: 2.7 shows as 2 and -2.7 as -2.
void UIInfo::showShadow(float blur, float offsetX, float offsetY)
{
    std::vector<QSignalBlocker> quiet;
    for (QSpinBox *field : shadowFields())
        quiet.emplace_back(field);
    spinBoxShadowBlur->setValue(int(blur));
    spinBoxShadowOffsetX->setValue(int(offsetX));
    spinBoxShadowOffsetY->setValue(int(offsetY));
}

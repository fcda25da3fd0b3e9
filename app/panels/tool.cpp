/*
 * Connects the canvas controller with the floating panels in both directions. The controller's
 * reports are written into the widgets, for the most part under signal blockers, so that showing a
 * value does not send it back as an edit. Signals from the widgets arrive in slots that pass the
 * new value on to the controller. The constructor builds the stroke styles first, then the panels,
 * then the connections of the info fields, because each stage uses widgets or fills lists that a
 * later one relies on.
 */
#include "app/panels/tool.h"

#include "app/colorpicker/colorpicker.h"
#include "app/mainwindow.h"
#include "app/panels/codepreview.h"
#include "app/panels/info.h"
#include "app/panels/layerpanel.h"
#include "app/panels/textfont.h"
#include "app/widgets/documenttab.h"
#include "app/widgets/imageview.h"
#include "app/widgets/segmentedcontrol.h"
#include "app/widgets/styles.h"
#include "canvas/controller.h"
#include "canvas/iconlibrary.h"
#include "model/document.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSignalBlocker>
#include <QStatusBar>

namespace {

constexpr QSize kPanelSize(110, 570);
constexpr QSize kPreviewSize(40, 15);
// How long a notice stays in the status bar, in milliseconds.
constexpr int kMessageTimeout = 10000;

// A dash style as the panel shows it: a short horizontal line drawn with
// that style on a transparent background.
QImage strokeStylePreview(int style, qreal ratio)
{
    // At a ratio of 2 the 40 by 15 preview becomes an image of 80 by 30 pixels. The ratio set on
    // the image keeps the drawing below in logical units, so the line from 2.5 to 37.5 spans the
    // icon at every density.
    QImage image((QSizeF(kPreviewSize) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(255, 255, 255, 0));
    // A temporary document supplies a real shape, so the preview is drawn by the shape's own paint
    // method. Taking the first layer relies on a new document already having one.
    SDocument document;
    QPainterPath line;
    line.moveTo(2.5, 7.5);
    line.lineTo(37.5, 7.5);
    SShape *shape = document.layers.first()->addPath(line);
    applyStrokeStyle(shape->style, style);
    // The style was changed after the path was added, so whatever the shape has cached is dropped
    // before it is painted.
    shape->invalidateCaches();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    shape->paint(painter);
    return image;
}

// The check box of a paint kind: 0-2 the kind's own segment, 3 none; kinds
// the control has no segment for (patterns) leave it as it is.
void showPaintKind(SegmentedControl *control, const SPaint &paint)
{
    const int segment = paint.enabled ? paint.kind : 3;
    if (!paint.enabled || paint.kind <= PaintRadial)
        control->select(segment);
}

} // namespace

Tool::Tool(QWidget *window)
    : QWidget(window, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setupUi(this);
    // Minimum and maximum are the same, 110 wide and as high as the form came, so the user cannot
    // resize the panel. The resize below is held to these bounds too, so the form's height wins
    // over the 570 in kPanelSize.
    setMinimumSize(kPanelSize.width(), height());
    setMaximumSize(kPanelSize.width(), height());
    resize(kPanelSize);
    move(35, 100);

    // The styles go in before the combo box is connected. Adding the first item to an empty combo
    // box moves its index from -1 to 0 and emits currentIndexChanged, which would call
    // strokeStyleChanged while controller is still null.
    buildStrokeStyles();
    connect(comboBoxStrokeStyle, SIGNAL(currentIndexChanged(int)), this, SLOT(strokeStyleChanged(int)));
    connect(pushButtonStrokeStyle, SIGNAL(clicked()), this, SLOT(strokeButtonClick()));
    strokeSegments = new SegmentedControl(this);
    strokeSegments->setRole(0);
    // The segmented controls are made in code and take their row from the check boxes placed in
    // the form.
    strokeSegments->move(5, checkStroke->y());
    fillSegments = new SegmentedControl(this);
    fillSegments->setRole(1);
    fillSegments->move(5, checkFill->y());
    connect(strokeSegments, SIGNAL(controlClick(int)), this, SLOT(segStrokeClicked(int)));
    connect(fillSegments, SIGNAL(controlClick(int)), this, SLOT(segFillClicked(int)));

    for (ImageButton *button : toolButtons()) {
        // The button's place in the list is its tool id. It is stored as the icon index, and
        // buttonsClicked reads it back from there.
        const auto id = ToolId(toolButtons().indexOf(button));
        button->setIconIndex(id);
        const QString key = toolKey(id);
        // A tool without a shortcut key shows its name alone, with no empty brackets.
        button->setToolTip(key.isEmpty() ? toolName(id) : tr("%1 (%2)").arg(toolName(id), key));
        connect(button, SIGNAL(clicked()), this, SLOT(buttonsClicked()));
    }
    checkGrid->setChecked(false);
    checkSnap->setChecked(false);
    // The check boxes are connected through clicked, which setChecked does not emit, so only the
    // user's clicks reach these slots. The spin boxes have no such signal: valueChanged also fires
    // when code sets a value, so code that shows one has to block it.
    connect(checkGrid, SIGNAL(clicked(bool)), this, SLOT(gridChanged(bool)));
    connect(checkSnap, SIGNAL(clicked(bool)), this, SLOT(snapChanged(bool)));
    connect(doubleSpinBoxRectRadius, SIGNAL(valueChanged(double)), this, SLOT(optionRectRadiusChanged(double)));
    connect(doubleSpinBoxPolygonSides, SIGNAL(valueChanged(double)), this, SLOT(optionPolygonSidesChanged(double)));
    connect(doubleSpinBoxStarPoints, SIGNAL(valueChanged(double)), this, SLOT(optionStarPointsChanged(double)));
    connect(checkStroke, SIGNAL(clicked(bool)), this, SLOT(strokeChanged(bool)));
    connect(checkFill, SIGNAL(clicked(bool)), this, SLOT(fillChanged(bool)));
    connect(checkShadow, SIGNAL(clicked(bool)), this, SLOT(shadowChanged(bool)));
    connect(doubleSpinBox, SIGNAL(valueChanged(double)), this, SLOT(strokeWidthChanged(double)));
    for (QWidget *option : {optionRectRadius, optionPolygonSides, optionStarPoints})
        option->hide();

    // Has to come before connectInfoFields, which reads the fields of the info panel made here.
    createPanels(window);
    connect(pushButtonColors, SIGNAL(clicked()), this, SLOT(showColorDlg()));
    connect(pushButtonLayers, SIGNAL(clicked()), this, SLOT(showLayerDlg()));
    connect(pushButtonInfo, SIGNAL(clicked()), this, SLOT(showInfoDlg()));
    connectInfoFields();
}

Tool::~Tool() = default;

// The constructor, toolChanged and buttonsClicked all depend on this order. A button moved here
// without the matching change in ToolId would get another tool's icon, tooltip and action.
QList<ImageButton *> Tool::toolButtons() const
{
    // In tool id order: the index of a button is its tool.
    return {toolButtonSelect, toolButtonDSelect, toolButtonPen,     toolButtonPencil,
            toolButtonRect,   toolButtonRoundedRect, toolButtonEllipse, toolButtonPolygon,
            toolButtonLine,   toolButtonStar,    toolButtonText};
}

// Fills the combo box and the popup menu with the same previews. Style i is row i of the combo
// box, the data of one menu action and that action's key in styleActions, which lets
// showStrokeStyle set both from one index.
void Tool::buildStrokeStyles()
{
    styleMenu = new QMenu(this);
    auto *menuStyle = new MyStyle;
    // QWidget::setStyle does not take ownership of the style, so the menu is made its parent and
    // deletes it.
    menuStyle->setParent(styleMenu);
    styleMenu->setStyle(menuStyle);
    auto *group = new QActionGroup(this);
    // Exclusive, so ticking the action of one style clears the tick of the one before.
    group->setExclusive(true);
    comboBoxStrokeStyle->setIconSize(kPreviewSize);
    for (int i = 0; i < kStrokeStyleCount; ++i) {
        const QIcon icon(QPixmap::fromImage(strokeStylePreview(i, devicePixelRatioF())));
        comboBoxStrokeStyle->addItem(icon, QString());
        auto *action = new QAction(icon, QString(), group);
        action->setCheckable(true);
        action->setData(i);
        styleMenu->addAction(action);
        connect(action, SIGNAL(triggered()), this, SLOT(strokeCommand()));
        styleActions.insert(i, action);
    }
}

// Creates the other panels and places them relative to the main window's size. In a window of 1280
// by 800 the picker goes to x 1080 and the layer panel to 1080, 600. A text panel 300 wide goes to
// 1280 - 200 - 300 - 10 = 770, which leaves a gap of 10 before the layer panel.
void Tool::createPanels(QWidget *window)
{
    const QSize around = window ? window->size() : QSize();

    auto *colors = new SColorPicker(window);
    // As the picker's delegate, this panel receives its colours in colorChanged.
    colors->setDelegate(this);
    picker = colors;
    picker->movePicker(around.width() - 200, 100);
    picker->showPicker();

    // Takes over this panel's window flags and adds a close button. It is not shown here;
    // showTextPanel does that when the controller asks for it.
    textFont = new TextFont(window, windowFlags() | Qt::Tool | Qt::WindowCloseButtonHint);
    connect(textFont->textEdit, SIGNAL(textChanged(QString)), this, SLOT(textChanged(QString)));
    connect(textFont->fontComboBox, SIGNAL(currentFontChanged(QFont)), this, SLOT(fontChanged(QFont)));
    connect(textFont->checkBoxBold, SIGNAL(stateChanged(int)), this, SLOT(fontBoldChanged(int)));
    // Left of the layer panel, which it would otherwise cover.
    textFont->move(around.width() - 200 - textFont->width() - 10, around.height() - 200);

    layers = new UILayer(window);
    layers->setWindowFlags(Qt::Tool | Qt::WindowTitleHint);
    connect(layers->listWidget, SIGNAL(currentItemChanged(QListWidgetItem *, QListWidgetItem *)), this,
            SLOT(currentLayerChanged(QListWidgetItem *, QListWidgetItem *)));
    connect(layers->listWidget, SIGNAL(itemSelectionChanged()), this, SLOT(selectedLayerChanged()));
    connect(layers, SIGNAL(sortLayers()), this, SLOT(sortLayers()));
    // The four buttons share one slot, which tells them apart by sender.
    for (QPushButton *button : {layers->pushButtonNew, layers->pushButtonDelete, layers->pushButtonDup,
                                layers->pushButtonMerge})
        connect(button, SIGNAL(clicked()), this, SLOT(layerButtonsClick()));
    layers->move(around.width() - 200, around.height() - 200);
    layers->show();

    // Created without being shown; showInfoDlg switches it on and off.
    info = new UIInfo(window);
    info->setWindowFlags(Qt::Tool);
    info->move(200, 550);

    code = new CodePreview(window, Qt::Tool);
    code->move(around.width() / 2, around.height() - code->height());
    connect(code->radioButtonIOS, SIGNAL(clicked()), this, SLOT(codePlatformChanged()));
    connect(code->radioButtonOSX, SIGNAL(clicked()), this, SLOT(codePlatformChanged()));
}

// The geometry and ID fields end in the two infoChanged slots, which hand over the sender as the
// edited field. The shadow fields go to shadowChanged(int), which ignores the value and sends all
// three together.
void Tool::connectInfoFields()
{
    for (QDoubleSpinBox *field : info->geometryFields())
        connect(field, SIGNAL(valueChanged(double)), this, SLOT(infoChanged(double)));
    connect(info->lineEditID, SIGNAL(editingFinished()), this, SLOT(infoChanged()));
    for (QSpinBox *field : info->shadowFields())
        connect(field, SIGNAL(valueChanged(int)), this, SLOT(shadowChanged(int)));
}

// Stores the pointer without taking ownership. Slots such as strokeChanged and textChanged use it
// with no null check, so it has to be set before the user can edit anything in the panels.
void Tool::setController(CanvasController *canvasController)
{
    controller = canvasController;
}

// --- What the controller reports ---

void Tool::toolChanged(ToolId id)
{
    tool = id;
    const QList<ImageButton *> buttons = toolButtons();
    // An id outside the button list leaves the buttons as they are, but the info panel and the
    // option field still follow it.
    if (id >= 0 && id < buttons.size()) {
        const QSignalBlocker quiet(buttons[id]);
        buttons[id]->setChecked(true);
    }
    info->fitTool(id);
    // With an empty shape list only the tool itself can bring up an option field. The radius of a
    // selected rounded rectangle appears once selectionChanged passes the shapes.
    showToolOption(id, {});
}

void Tool::setCurrentColor(const QColor &color)
{
    picker->setColor(color);
}

void Tool::setColorTarget(ColorTarget which)
{
    strokeSegments->setActive(which == TargetStroke);
    fillSegments->setActive(which == TargetFill);
    strokeSegments->update();
    fillSegments->update();
}

void Tool::setStyle(const SStyle &style)
{
    {
        // setValue on the spin box emits valueChanged, and strokeWidthChanged would then write the
        // shown width back through the controller. The blockers in both blocks stop such round
        // trips.
        const QSignalBlocker quietSegments(strokeSegments);
        const QSignalBlocker quietWidth(doubleSpinBox);
        showPaintKind(strokeSegments, style.stroke);
        doubleSpinBox->setValue(style.strokeWidth);
    }
    showStrokeStyle(style.strokeStyle);
    {
        const QSignalBlocker quietSegments(fillSegments);
        const QSignalBlocker quietShadow(checkShadow);
        showPaintKind(fillSegments, style.fill);
        checkShadow->setChecked(style.shadowEnabled);
    }
    // Grid and snap belong to the document and not to the style, but are refreshed on the same
    // occasion. Without a document the check boxes keep their last state.
    if (const SDocument *doc = controller ? controller->currentDocument() : nullptr) {
        setGridChecked(doc->showGrid);
        setSnapChecked(doc->snapToGrid);
    }
    info->showShadow(style.shadowBlur, style.shadowOffsetX, style.shadowOffsetY);
}

void Tool::showStrokeStyle(int index)
{
    if (index < 0 || index >= kStrokeStyleCount)
        return;
    // Quiet: showing a selection's dash style must not apply it back to the
    // selection (with several shapes selected that would restyle them all).
    const QSignalBlocker quiet(comboBoxStrokeStyle);
    comboBoxStrokeStyle->setCurrentIndex(index);
    // buildStrokeStyles made an action for each index that passes the range check, so the lookup
    // finds one. setChecked emits toggled but not triggered, so strokeCommand does not run.
    styleActions.value(index)->setChecked(true);
}

void Tool::setText(const QString &text)
{
    textFont->showText(text);
}

void Tool::showTextPanel()
{
    // Covers only signals of the panel widget itself; those of its fields are not blocked by it.
    const QSignalBlocker quiet(textFont);
    textFont->show();
}

void Tool::setTextFont(const QFont &font)
{
    textFont->showFont(font);
}

void Tool::layersChanged()
{
    QListWidget *list = layers->listWidget;
    // Clearing the list and setting its current item would otherwise run currentLayerChanged and
    // selectedLayerChanged, which would change the document's current layer halfway through the
    // rebuild.
    const QSignalBlocker quietList(list);
    const QSignalBlocker quietPanel(layers);
    list->clear();
    SDocument *doc = controller ? controller->currentDocument() : nullptr;
    if (doc) {
        for (SLayer *layer : doc->layers) {
            auto *item = new QListWidgetItem;
            // The list does not size a row by its item widget, so the height of 60 has to come
            // from the item.
            item->setSizeHint(QSize(0, 60));
            // Rows carry the layer's id, which the other methods use to match a row with its
            // layer.
            item->setData(Qt::UserRole, layer->id);
            // Inserting at the top reverses the order: layers 1, 2, 3 of the document are listed
            // as 3, 2, 1.
            list->insertItem(0, item);
            auto *row = new UILayerItem(item, layer->name);
            // The box is set before it is connected, so filling the row does not call
            // layerVisibleChanged.
            row->visibleBox()->setChecked(layer->visible);
            connect(row->visibleBox(), SIGNAL(stateChanged(int)), this, SLOT(layerVisibleChanged(int)));
            connect(row, SIGNAL(renamed(QString)), this, SLOT(layerRenamed(QString)));
            row->thumbnail()->setImage(UILayer::thumbnail(*doc, layer, layers->devicePixelRatioF()));
            list->setItemWidget(item, row);
            if (layer == doc->currentLayer)
                list->setCurrentItem(item);
        }
    }
    list->viewport()->update();
}

// Replaces the picture in the current layer's row and leaves the list as it stands, so the
// selection and the row widgets survive, unlike in layersChanged. If no row has the layer's id,
// nothing happens.
void Tool::refreshLayerThumbnail()
{
    SDocument *doc = controller ? controller->currentDocument() : nullptr;
    if (!doc || !doc->currentLayer)
        return;
    QListWidget *list = layers->listWidget;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toInt() == doc->currentLayer->id) {
            if (UILayerItem *widget = layers->rowWidget(row))
                widget->thumbnail()->setImage(
                    UILayer::thumbnail(*doc, doc->currentLayer, layers->devicePixelRatioF()));
            return;
        }
    }
}

void Tool::documentsChanged()
{
    // Null until setTabBar has been called.
    if (tabs)
        tabs->rebuild();
}

void Tool::setEnabledCommands(const QList<int> &ids)
{
    if (MainWindow *window = MainWindow::instance())
        window->setEnabledCommands(ids);
}

void Tool::setInfo(const GeometryInfo &geometry)
{
    // The controller's own tool is preferred, because the copy kept here changes only when
    // toolChanged runs. The copy serves while there is no controller.
    info->showGeometry(geometry, controller ? controller->tool() : tool);
}

void Tool::selectionChanged(const QList<SShape *> &shapes)
{
    // The text panel edits the first selected shape's text. Without a text
    // shape there it has nothing to edit and goes, emptied, so it never
    // shows the text of another selection or document.
    if (shapes.isEmpty() || shapes.first()->type != ShapeText) {
        textFont->hide();
        // showText blocks the field's signal, so emptying it does not reach textChanged and blank
        // the text of a shape.
        textFont->showText(QString());
    }
    showToolOption(tool, shapes);
}

void Tool::showToolOption(int id, const QList<SShape *> &shapes)
{
    for (QWidget *option : {optionRectRadius, optionPolygonSides, optionStarPoints})
        option->hide();
    QWidget *shown = nullptr;
    // The tool comes first: while the polygon tool is active, a selected rounded rectangle does
    // not bring up its radius. Only the select tool looks at the selection, and only when it holds
    // exactly one shape.
    if (id == ToolRoundedRect)
        shown = optionRectRadius;
    else if (id == ToolPolygon)
        shown = optionPolygonSides;
    else if (id == ToolStar)
        shown = optionStarPoints;
    else if (id == ToolSelect && shapes.size() == 1 && shapes.first()->basicType == BasicRoundedRect) {
        // Without the blocker, showing the radius would send it to setRoundedRectRadius as if the
        // user had typed it.
        const QSignalBlocker quiet(doubleSpinBoxRectRadius);
        doubleSpinBoxRectRadius->setValue(shapes.first()->roundedRectRadius);
        shown = optionRectRadius;
    }
    if (shown) {
        // The option fields share one spot, marked in the form by toolOption. For a tool without
        // an option they all stay hidden.
        shown->setGeometry(toolOption->geometry());
        shown->show();
    }
}

void Tool::setCode(const QString &text, bool iOS)
{
    code->showCode(text, iOS);
}

void Tool::showMessage(const QString &text)
{
    // The panel floats beside the main window, whose status bar the user reads.
    if (auto *window = qobject_cast<QMainWindow *>(parentWidget()))
        window->statusBar()->showMessage(text, kMessageTimeout);
}

void Tool::colorChanged(const QColor &color)
{
    // The constructor already shows the picker, before setController can have been called, so a
    // colour may arrive while there is no controller.
    if (controller)
        controller->setColor(color);
}

// --- What the user does in the panels ---

void Tool::optionRectRadiusChanged(double value)
{
    controller->setRoundedRectRadius(value);
}

void Tool::optionPolygonSidesChanged(double value)
{
    // The spin box holds a double and the cast cuts off the fraction: 6.8 gives 6 sides. Star
    // points are handled in the same way.
    controller->setPolygonSides(int(value));
}

void Tool::optionStarPointsChanged(double value)
{
    controller->setStarPoints(int(value));
}

void Tool::showColorDlg()
{
    if (picker->isPickerVisible())
        picker->hidePicker();
    else
        picker->showPicker();
}

void Tool::showLayerDlg()
{
    layers->setVisible(!layers->isVisible());
}

void Tool::showInfoDlg()
{
    info->setVisible(!info->isVisible());
}

void Tool::currentColorChanged(const QColor &color)
{
    colorChanged(color);
}

void Tool::strokeChanged(bool on)
{
    controller->setStrokeEnabled(on);
}

void Tool::strokeWidthChanged(double width)
{
    controller->setStrokeWidth(width);
}

// Both ways of choosing a style meet here. Picking action 3 in the menu runs strokeCommand, which
// passes 3 on; the controller applies preset 3, and showStrokeStyle moves the combo box to row 3.
// That last step is quiet, so the combo box does not call this slot again.
void Tool::strokeStyleChanged(int index)
{
    controller->applyStrokeStylePreset(index);
    showStrokeStyle(index);
}

void Tool::fillChanged(bool on)
{
    controller->setFillEnabled(on);
}

void Tool::shadowChanged(bool on)
{
    controller->setShadowEnabled(on);
}

// Choosing a kind also switches the paint on, in the same undo step.
void Tool::segStrokeClicked(int index)
{
    // The cast holds only while the segments are numbered in the order of PanelPaint. The same
    // goes for the fill.
    controller->setStrokePaintKind(PanelPaint(index));
}

void Tool::segFillClicked(int index)
{
    controller->setFillPaintKind(PanelPaint(index));
}

void Tool::buttonsClicked()
{
    auto *button = qobject_cast<ImageButton *>(sender());
    if (!button)
        return;
    // Keeps the button down even when the click has just toggled it off.
    button->setChecked(true);
    controller->setTool(ToolId(button->iconIndex()));
    // Brings the info panel and the option field to the new tool, whether or not setTool reports
    // back.
    toolChanged(ToolId(button->iconIndex()));
}

void Tool::textChanged(const QString &text)
{
    controller->setText(text);
}

// Both font slots ignore their argument and come here, since the family or the weight alone is not
// the whole font. chosenFont combines the two fields with the fixed size, and the text field then
// shows the result.
void Tool::applyTextFont()
{
    const QFont font = textFont->chosenFont();
    controller->setFont(font);
    textFont->textEdit->setFont(font);
}

void Tool::fontChanged(const QFont &)
{
    applyTextFont();
}

void Tool::fontBoldChanged(int)
{
    applyTextFont();
}

void Tool::currentLayerChanged(QListWidgetItem *current, QListWidgetItem *)
{
    // A Ctrl or Shift click that adds a row moves the list's current item
    // before the row is selected; the document's current layer follows only
    // a row that is the whole selection (selectedLayerChanged sees the rest).
    const QList<QListWidgetItem *> chosen = layers->listWidget->selectedItems();
    if (current && chosen.size() == 1 && chosen.first() == current)
        controller->setCurrentLayer(current->data(Qt::UserRole).toInt());
}

void Tool::selectedLayerChanged()
{
    QListWidget *list = layers->listWidget;
    const QList<QListWidgetItem *> chosen = list->selectedItems();
    const SDocument *doc = controller->currentDocument();
    if (chosen.isEmpty()) {
        // The list never stays without a selection: the current layer's row
        // takes it back (the selection change comes here again).
        for (int row = 0; doc && doc->currentLayer && row < list->count(); ++row) {
            if (list->item(row)->data(Qt::UserRole).toInt() == doc->currentLayer->id) {
                list->item(row)->setSelected(true);
                return;
            }
        }
        return;
    }
    // A single row also becomes the current layer. With several rows chosen the current layer is
    // left alone, and only the list of ids is sent.
    if (chosen.size() == 1)
        controller->setCurrentLayer(chosen.first()->data(Qt::UserRole).toInt());
    QList<int> ids;
    for (const QListWidgetItem *item : chosen)
        ids.append(item->data(Qt::UserRole).toInt());
    controller->setSelectedLayers(ids);
}

void Tool::layerVisibleChanged(int state)
{
    // The signal comes from a check box inside the row, so the parents are climbed until the row
    // itself is found. Every state but 0 (unchecked) counts as visible.
    for (QObject *from = sender(); from; from = from->parent()) {
        if (auto *row = qobject_cast<UILayerItem *>(from)) {
            controller->setLayerVisible(row->layerId(), state != 0);
            return;
        }
    }
}

void Tool::layerRenamed(const QString &name)
{
    // The row itself emits renamed, so the sender needs no climb through its parents here.
    if (auto *row = qobject_cast<UILayerItem *>(sender()))
        controller->renameLayer(row->layerId(), name);
}

void Tool::sortLayers()
{
    // The list shows the document's last layer at the top, so the ids are handed over from the
    // bottom row upwards to match the document's order.
    controller->sortLayers(layers->idsBottomUp());
}

void Tool::layerButtonsClick()
{
    const QObject *from = sender();
    // A sender that is none of the first three counts as the merge button, so another button on
    // this slot needs a branch of its own.
    const int id = from == layers->pushButtonNew      ? CmdNewLayer
                   : from == layers->pushButtonDelete ? CmdDeleteLayer
                   : from == layers->pushButtonDup    ? CmdDuplicateLayer
                                                      : CmdMergeLayerDown;
    controller->execute(id);
}

void Tool::setGridChecked(bool on)
{
    const QSignalBlocker quiet(checkGrid);
    checkGrid->setChecked(on);
}

void Tool::setSnapChecked(bool on)
{
    const QSignalBlocker quiet(checkSnap);
    checkSnap->setChecked(on);
}

void Tool::gridChanged(bool on)
{
    // Separate commands for on and off state the wanted result, so a check box out of step with
    // the document cannot invert it. Snap works the same way.
    controller->execute(on ? CmdShowGrid : CmdHideGrid);
}

void Tool::snapChanged(bool on)
{
    controller->execute(on ? CmdSnapOn : CmdSnapOff);
}

// Both forms depend on sender(), which is set only while a signal is calling the slot. Called
// directly, they would not know which field was edited.
void Tool::infoChanged(double)
{
    controller->applyGeometryInfo(info->editedGeometry(sender()));
}

void Tool::infoChanged()
{
    controller->applyGeometryInfo(info->editedGeometry(sender()));
}

void Tool::shadowChanged(int)
{
    shadowChanged();
}

// Sends blur and both offsets together, whichever field changed. The bool overload is separate: it
// switches the shadow on or off.
void Tool::shadowChanged()
{
    controller->setShadowParameters(float(info->spinBoxShadowBlur->value()), float(info->spinBoxShadowOffsetX->value()),
                                    float(info->spinBoxShadowOffsetY->value()));
}

void Tool::strokeButtonClick()
{
    const QRect button = pushButtonStrokeStyle->geometry();
    // Opens the menu at the button's top right corner: a button at 60, 300 that is 20 wide gives
    // 80, 300 in the panel. Mapping from the panel is right as long as the button is its direct
    // child.
    styleMenu->popup(mapToGlobal(QPoint(button.x() + button.width(), button.y())));
}

void Tool::strokeCommand()
{
    if (const auto *action = qobject_cast<QAction *>(sender()))
        strokeStyleChanged(action->data().toInt());
}

void Tool::codePlatformChanged()
{
    controller->setCodePlatform(code->platform());
}

void Tool::clipDataChanged()
{
    // Cleared first, so that after text or files are copied clipboardImage returns a null image
    // and not the previous picture.
    clipboard = QImage();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // A file copied in a file manager carries its URL and often an icon
    // image as well; that image is not what the user copied.
    if (data && !data->hasUrls() && data->hasImage())
        clipboard = qvariant_cast<QImage>(data->imageData());
    // Told last, when the stored image already matches the new clipboard contents.
    if (controller)
        controller->clipboardChanged();
}

// --- Painting ---

void Tool::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen grid(QColor(210, 210, 210), 1);
    // Dash lengths count in pen widths; at width 1 that is 8 pixels drawn and 5 left out.
    grid.setDashPattern({8, 5});
    painter.setPen(grid);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(IconLibrary::outlineScaled(QStringLiteral("ToolButtonGrid"), 1).translated(0, -5));
    // QRect built from two points includes both, so this band is 150 by 60. The part beyond the
    // panel's width of 110 is clipped.
    painter.fillRect(QRect(QPoint(0, 245), QPoint(149, 304)), QColor(220, 220, 220));
}

// The tool panel and the panels it owns, driven as a user does: real clicks
// on the buttons, segments, rows and menus, real keys in the fields, and
// drawing on the canvas of a real main window.
#include "app/mainwindow.h"
#include "app/panels/info.h"
#include "app/panels/layerpanel.h"
#include "app/panels/textfont.h"
#include "app/panels/tool.h"
#include "app/widgets/docrender.h"
#include "app/widgets/documenttab.h"
#include "app/widgets/imagebutton.h"
#include "app/widgets/imageview.h"
#include "app/widgets/segmentedcontrol.h"
#include "canvas/controller.h"
#include "geometry/nodelist.h"
#include "support/fakecanvas.h"
#include "support/geometrycompare.h"
#include "support/testwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>

namespace {

// The segment buttons of a paint-kind control, in segment order.
QList<ImageButton *> segments(SegmentedControl *control)
{
    // The search follows the object tree, whose order need not be the order on screen, so the
    // buttons are sorted by the "index" property they carry.
    QList<ImageButton *> buttons = control->findChildren<ImageButton *>();
    std::sort(buttons.begin(), buttons.end(), [](const ImageButton *a, const ImageButton *b) {
        return a->property("index").toInt() < b->property("index").toInt();
    });
    return buttons;
}

// Gives the position of the first checked button, or -1 when none is checked.
int checkedSegment(SegmentedControl *control)
{
    const QList<ImageButton *> buttons = segments(control);
    for (int i = 0; i < buttons.size(); ++i) {
        if (buttons[i]->isChecked())
            return i;
    }
    return -1;
}

// A click on the box itself, not on the empty part of a wide check box.
void clickCheckBox(QCheckBox *box)
{
    QStyleOptionButton option;
    // The style needs the box's size, state and layout direction to work out where the indicator
    // sits.
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

void clickSegment(SegmentedControl *control, int index)
{
    QTest::mouseClick(segments(control).at(index), Qt::LeftButton);
}

// Types a value the way a user does: select the text, type, press Enter.
void typeInto(QAbstractSpinBox *field, const QString &value)
{
    // Selecting first makes the typed keys replace the old value instead of adding to it; Enter
    // then commits the entry.
    field->selectAll();
    QTest::keyClicks(field, value);
    QTest::keyClick(field, Qt::Key_Enter);
}

} // namespace

// All tests share one main window, and Qt Test runs them in the order declared here. Each gets a
// fresh document, but values typed into the panel's fields stay. The tests that expect the
// starting 6 sides, 5 points or radius 12 therefore rely on no earlier test having typed there.
class TestToolPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test knows these two slots by name: initTestCase() runs once before the first test,
    // init() before each test and before each row of a data-driven one.
    void initTestCase();
    void init();
    void toolButtonsDraw_data();
    void toolButtonsDraw();
    void penFromThePanel();
    void polygonSidesAndStarPoints();
    void roundedRectangleRadiusWithoutEcho();
    void paintKindSegments();
    void strokePresetsWidthShadowGridSnap();
    void infoPanelEditsTheSelection();
    void layerPanelButtonsAndVisibility();
    void layerRowsSelectedAndReordered();
    void layerRenamedByDoubleClick();
    void textPanelEditsTextFontAndBold();
    void textPanelOnlyWhileATextIsSelected();
    void clipboardImages();
    void commandNoticesInTheStatusBar();

private:
    template <typename T>
    T *child(QObject *root, const char *name) const
    {
        // Matches both the type and the object name, and gives null if either differs. Callers use
        // the result unchecked, so the names passed in must stay equal to those of the widgets.
        return root->findChild<T *>(QLatin1String(name));
    }
    // Turns document coordinates into canvas pixels with the view transform of the moment.
    // Rounding to whole pixels can shift a point slightly, and a result goes stale once the view
    // changes.
    QPoint at(double x, double y) const { return c()->viewTransform().map(QPointF(x, y)).toPoint(); }
    CanvasController *c() const { return window->canvasController(); }
    // Asked for anew on each call, because newDocument() and a click on a tab change which
    // document is current.
    SDocument *doc() const { return c()->currentDocument(); }
    Tool *tool() const { return window->toolPanel(); }
    void chooseTool(const char *button) { QTest::mouseClick(child<ImageButton>(tool(), button), Qt::LeftButton); }
    void drag(const QPoint &from, const QPoint &to)
    {
        // Sends the moves in between as well, so that the canvas sees a drag and not just a press
        // and a release. A span of (120, 80) pixels gives offsets of (30, 20), (60, 40), (90, 60)
        // and (120, 80), so the last move already stands on the release point.
        QWidget *canvas = window->canvas();
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(canvas, from + (to - from) * i / 4);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    }
    // A rectangle drawn with the panel and selected with the select tool.
    SShape *drawSelectedRect(const char *button = "toolButtonRect")
    {
        chooseTool(button);
        drag(at(100, 100), at(200, 150));
        // A new shape goes to the end of the list, so the last one is the one just drawn.
        SShape *shape = doc()->currentLayer->shapes.last();
        chooseTool("toolButtonSelect");
        // The point (150, 125) is the centre of the rectangle dragged from (100, 100) to (200,
        // 150).
        QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, at(150, 125));
        return shape;
    }
    void clickLayerButton(const char *name) { QTest::mouseClick(child<QPushButton>(tool()->layerPanel(), name), Qt::LeftButton); }
    QListWidget *layerList() const { return tool()->layerPanel()->listWidget; }

    // Must be declared before the reference below, which binds to its member while this object is
    // being constructed.
    TestWindow test;
    // A reference to the owner, not a copy of the pointer, so it shows the window that start()
    // puts there later.
    std::unique_ptr<MainWindow> &window = test.window;
};

void TestToolPanel::initTestCase()
{
    QVERIFY(test.start(QSize(1000, 760)));
    // The document may only turn up once events have run, so this check polls instead of looking
    // once.
    QTRY_VERIFY(doc());
    QVERIFY(tool()->isVisible());
    QVERIFY(tool()->layerPanel()->isVisible());
    QCOMPARE(tool()->size(), QSize(110, 566));
    QVERIFY(child<ImageButton>(tool(), "toolButtonSelect")->isChecked());
}

void TestToolPanel::init()
{
    // An empty document with no undo history lets the tests count shapes, layers and steps from a
    // known start.
    c()->newDocument(640, 480);
    chooseTool("toolButtonSelect");
}

void TestToolPanel::toolButtonsDraw_data()
{
    QTest::addColumn<QString>("button");
    // The enum values are cast to int in the rows because a value's type has to match its column
    // exactly.
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("basicType");
    QTest::newRow("rectangle") << "toolButtonRect" << int(ToolRect) << int(ShapePath) << int(BasicRect);
    QTest::newRow("rounded") << "toolButtonRoundedRect" << int(ToolRoundedRect) << int(ShapePath) << int(BasicRoundedRect);
    QTest::newRow("ellipse") << "toolButtonEllipse" << int(ToolEllipse) << int(ShapePath) << int(BasicEllipse);
    QTest::newRow("polygon") << "toolButtonPolygon" << int(ToolPolygon) << int(ShapePath) << int(BasicPolygon);
    // Stars, pencil strokes and texts have no basic type of their own, so the shape's type is
    // compared as well.
    QTest::newRow("star") << "toolButtonStar" << int(ToolStar) << int(ShapePath) << int(BasicNone);
    QTest::newRow("pencil") << "toolButtonPencil" << int(ToolPencil) << int(ShapePath) << int(BasicNone);
    QTest::newRow("text") << "toolButtonText" << int(ToolText) << int(ShapeText) << int(BasicNone);
}

void TestToolPanel::toolButtonsDraw()
{
    QFETCH(QString, button);
    QFETCH(int, id);
    QFETCH(int, type);
    QFETCH(int, basicType);
    // The temporary byte array lives until the end of the full statement, so the pointer stays
    // valid during the call.
    chooseTool(button.toLatin1().constData());
    auto *chosen = child<ImageButton>(tool(), button.toLatin1().constData());
    QVERIFY(chosen->isChecked());
    QVERIFY(!child<ImageButton>(tool(), "toolButtonSelect")->isChecked());
    // The controller and the panel each report a tool, and the two must agree.
    QCOMPARE(c()->tool(), id);
    QCOMPARE(tool()->currentTool(), id);
    drag(at(100, 100), at(220, 180));
    QCOMPARE(doc()->currentLayer->shapes.count, 1);
    const SShape *shape = doc()->currentLayer->shapes.first();
    QCOMPARE(int(shape->type), type);
    QCOMPARE(int(shape->basicType), basicType);
    // Only an overlap is asked for, because a star, a polygon or a text need not fill the dragged
    // box exactly.
    QVERIFY(documentBox(shape).intersects(QRectF(100, 100, 120, 80)));
    // A double click on the canvas goes back to the select tool, and the
    // panel follows without a click of its own.
    if (id != ToolText && id != ToolPencil) {
        // The point lies well clear of the shape, which was dragged between (100, 100) and (220,
        // 180).
        QTest::mouseDClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, at(400, 400));
        QCOMPARE(c()->tool(), int(ToolSelect));
        QVERIFY(child<ImageButton>(tool(), "toolButtonSelect")->isChecked());
    }
}

void TestToolPanel::penFromThePanel()
{
    chooseTool("toolButtonPen");
    QCOMPARE(c()->tool(), int(ToolPen));
    // The fourth click repeats the first point and closes the triangle, so the clicks leave one
    // shape and not an open path still being drawn.
    for (const QPoint &p : {at(100, 100), at(200, 100), at(150, 200), at(100, 100)})
        QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, p);
    QCOMPARE(doc()->currentLayer->shapes.count, 1);
    const QRectF box = documentBox(doc()->currentLayer->shapes.first());
    // The tolerance absorbs the rounding of the clicks to whole pixels.
    QVERIFY(near(box.topLeft(), {100, 100}, 1.5) && near(box.bottomRight(), {200, 200}, 1.5));
}

void TestToolPanel::polygonSidesAndStarPoints()
{
    auto *sidesGroup = child<QWidget>(tool(), "optionPolygonSides");
    auto *sides = child<QDoubleSpinBox>(tool(), "doubleSpinBoxPolygonSides");
    QVERIFY(!sidesGroup->isVisible());
    chooseTool("toolButtonPolygon");
    QVERIFY(sidesGroup->isVisible());
    // The options for the tools take turns in one place on the panel, so the group has to fill
    // that placeholder exactly.
    QCOMPARE(sidesGroup->geometry(), child<QWidget>(tool(), "toolOption")->geometry());
    QCOMPARE(sides->value(), 6.0);
    typeInto(sides, QStringLiteral("8"));
    drag(at(100, 100), at(200, 200));
    // The pointer stays good while the star is drawn, since drawing only adds to the layer.
    const SShape *octagon = doc()->currentLayer->shapes.last();

    chooseTool("toolButtonStar");
    QVERIFY(!sidesGroup->isVisible());
    auto *points = child<QDoubleSpinBox>(tool(), "doubleSpinBoxStarPoints");
    QVERIFY(child<QWidget>(tool(), "optionStarPoints")->isVisible());
    QCOMPARE(points->value(), 5.0);
    typeInto(points, QStringLiteral("7"));
    drag(at(300, 100), at(400, 200));
    const SShape *star = doc()->currentLayer->shapes.last();

    // Counts the drawn pieces of an outline: a Move only sets the start, and a closed outline has
    // as many pieces as corners.
    auto anchors = [](const SShape *shape) {
        int count = 0;
        walkNodes(shape->nodes, [&count](const NodeStep &step) { count += step.kind != NodeStep::Move; });
        return count;
    };
    QCOMPARE(anchors(octagon), 8);
    // A star alternates outer and inner corners, so 7 points make 14 anchors.
    QCOMPARE(anchors(star), 14);
    chooseTool("toolButtonSelect");
    QVERIFY(!child<QWidget>(tool(), "optionStarPoints")->isVisible());
}

void TestToolPanel::roundedRectangleRadiusWithoutEcho()
{
    auto *radius = child<QDoubleSpinBox>(tool(), "doubleSpinBoxRectRadius");
    SShape *shape = drawSelectedRect("toolButtonRoundedRect");
    QCOMPARE(c()->selection().count, 1);
    QCOMPARE(shape->roundedRectRadius, 12.0f);
    // Taken after the drawing, so that later checks see only what the panel adds. The radius is
    // then written straight into the shape, which records nothing.
    const int steps = doc()->undoStack->undoCount();
    // Another radius shown for another selection is not applied back.
    shape->roundedRectRadius = 30;
    // Deselecting and selecting again makes the panel load the 30 from the shape. If filling the
    // field counted as an edit, the undo count would rise here.
    QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, at(400, 400));
    QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, at(150, 125));
    QVERIFY(child<QWidget>(tool(), "optionRectRadius")->isVisible());
    QCOMPARE(radius->value(), 30.0);
    QCOMPARE(doc()->undoStack->undoCount(), steps);
    typeInto(radius, QStringLiteral("20"));
    QCOMPARE(shape->roundedRectRadius, 20.0f);
    // Typing by hand is a real edit and costs exactly one undo step.
    QCOMPARE(doc()->undoStack->undoCount(), steps + 1);
    // A new radius changes only the corners, never the outer size.
    QCOMPARE(documentBox(shape).size(), QSizeF(100, 50));
}

void TestToolPanel::paintKindSegments()
{
    SShape *shape = drawSelectedRect();
    SegmentedControl *fill = tool()->fillControl();
    SegmentedControl *stroke = tool()->strokeControl();
    QCOMPARE(checkedSegment(fill), 0);

    clickSegment(fill, 1);
    // repaint() draws before it returns, so the checks below see the state after a paint and need
    // not wait for events.
    window->canvas()->repaint();
    QVERIFY(shape->style.fill.enabled);
    // The paint keeps its kind as an int while the frame holds the enum, and QCOMPARE wants both
    // sides of one type, hence the cast here and not below.
    QCOMPARE(shape->style.fill.kind, int(PaintLinear));
    QCOMPARE(c()->transformFrame().gradientMode, PaintLinear);
    QVERIFY(!c()->transformFrame().gradientHandles.isEmpty());
    // The control clicked last is the active one, and it decides which paint's gradient the canvas
    // frame shows.
    QVERIFY(fill->isActive() && !stroke->isActive());

    // The fourth segment means "none": it clears the enabled flag of the paint.
    clickSegment(fill, 3);
    QVERIFY(!shape->style.fill.enabled);
    QCOMPARE(checkedSegment(fill), 3);

    clickSegment(stroke, 2);
    QCOMPARE(shape->style.stroke.kind, int(PaintRadial));
    QCOMPARE(c()->transformFrame().gradientMode, PaintRadial);
    QVERIFY(stroke->isActive() && !fill->isActive());
    clickSegment(stroke, 0);
    QCOMPARE(shape->style.stroke.kind, int(PaintSolid));
    QCOMPARE(c()->transformFrame().gradientMode, PaintSolid);

    // A stroke switched off shows "none", whatever kind it keeps.
    clickSegment(stroke, 3);
    QCOMPARE(shape->style.stroke.kind, int(PaintSolid));
    QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, at(400, 400));
    // With nothing selected, this click changes the control but not the shape. The control now
    // shows segment 0, so finding segment 3 after the next click proves that it was loaded from
    // the shape again.
    clickSegment(stroke, 0);
    QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, at(150, 125));
    QCOMPARE(c()->selection().count, 1);
    QCOMPARE(checkedSegment(stroke), 3);
}

void TestToolPanel::strokePresetsWidthShadowGridSnap()
{
    SShape *shape = drawSelectedRect();
    const int steps = doc()->undoStack->undoCount();
    QMenu *menu = tool()->strokeStyleMenu();
    // The button opens its menu from a queued call, modal: pick the fourth
    // style as soon as the menu's own loop runs.
    connect(
        menu, &QMenu::aboutToShow, this,
        [menu] {
            // aboutToShow comes before the menu is on screen. A timer of zero length fires once
            // the menu's own event loop runs, when its entries can be clicked.
            QTimer::singleShot(0, menu, [menu] {
                QVERIFY(menu->isVisible());
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                  menu->actionGeometry(menu->actions().at(3)).center());
            });
        },
        Qt::SingleShotConnection);
    QTest::mouseClick(child<QPushButton>(tool(), "pushButtonStrokeStyle"), Qt::LeftButton);
    // The click on the button returns before the queued menu has opened, so the result has to be
    // waited for.
    QTRY_COMPARE(shape->style.strokeStyle, 3);
    QCOMPARE(doc()->undoStack->undoCount(), steps + 1);
    // The combo box and the check mark in the menu both have to follow a choice made in the menu.
    QCOMPARE(child<QComboBox>(tool(), "comboBoxStrokeStyle")->currentIndex(), 3);
    QVERIFY(menu->actions().at(3)->isChecked());

    typeInto(child<QDoubleSpinBox>(tool(), "doubleSpinBox"), QStringLiteral("4.5"));
    QCOMPARE(shape->style.strokeWidth, 4.5f);
    clickCheckBox(child<QCheckBox>(tool(), "checkShadow"));
    QVERIFY(shape->style.shadowEnabled);

    clickCheckBox(child<QCheckBox>(tool(), "checkGrid"));
    QVERIFY(doc()->showGrid);
    clickCheckBox(child<QCheckBox>(tool(), "checkSnap"));
    QVERIFY(doc()->snapToGrid);
    clickCheckBox(child<QCheckBox>(tool(), "checkSnap"));
    QVERIFY(!doc()->snapToGrid);
    // The window's shortcuts work from the panel as well: Undo takes the
    // shadow back.
    tool()->activateWindow();
    // The window system grants activation in its own time, and a shortcut is only delivered in an
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(tool()));
    QTest::keyClick(tool(), Qt::Key_Z, Qt::ControlModifier);
    // The grid and snap clicks came after the shadow, yet a single Undo reaches the shadow: those
    // settings leave no undo step. The stroke width, set before the shadow, must stay.
    QVERIFY(!shape->style.shadowEnabled);
    QCOMPARE(shape->style.strokeWidth, 4.5f);
}

void TestToolPanel::infoPanelEditsTheSelection()
{
    UIInfo *info = tool()->infoPanel();
    QVERIFY(!info->isVisible());
    // This button toggles the panel. The last click of the test hides it again, so later tests
    // find it as it was.
    QTest::mouseClick(child<QPushButton>(tool(), "pushButtonInfo"), Qt::LeftButton);
    QVERIFY(info->isVisible());
    SShape *shape = drawSelectedRect();
    // The paint comes first so that the fields are read after the selection has been drawn.
    window->canvas()->repaint();
    QCOMPARE(info->doubleSpinBoxW->value(), 100.0);
    QCOMPARE(info->doubleSpinBoxH->value(), 50.0);
    QVERIFY(info->lineEditID->isEnabled());

    const QRectF drawn = documentBox(shape);
    // Adds to the value shown instead of typing a fixed position, so the check holds whichever
    // point of the shape X refers to.
    typeInto(info->doubleSpinBoxX, QString::number(info->doubleSpinBoxX->value() + 40));
    // Comparing the whole box also shows that the move left the size alone.
    QCOMPARE(documentBox(shape), drawn.translated(40, 0));
    typeInto(info->doubleSpinBoxW, QStringLiteral("200"));
    QCOMPARE(qRound(documentBox(shape).width()), 200);
    typeInto(info->doubleSpinBoxR, QStringLiteral("90"));
    // A quarter turn swaps the sides of the 200 by 50 box. Rounding hides the small error that the
    // rotation leaves.
    QCOMPARE(qRound(documentBox(shape).width()), 50);
    QCOMPARE(qRound(documentBox(shape).height()), 200);
    info->lineEditID->setFocus();
    info->lineEditID->selectAll();
    QTest::keyClicks(info->lineEditID, QStringLiteral("logo"));
    QTest::keyClick(info->lineEditID, Qt::Key_Enter);
    QCOMPARE(shape->flag, QStringLiteral("logo"));

    // Direct selection shows only where the selected points are.
    QTest::mouseDClick(window->canvas(), Qt::LeftButton, Qt::NoModifier,
                       c()->viewTransform().map(documentBox(shape).center()).toPoint());
    QCOMPARE(c()->tool(), int(ToolDirectSelect));
    window->canvas()->repaint();
    // The panel shrinks for direct selection and hides the shear fields; the select tool brings
    // the full size back.
    QCOMPARE(info->size(), QSize(160, 100));
    QVERIFY(!info->groupBoxShear->isVisible());
    chooseTool("toolButtonSelect");
    window->canvas()->repaint();
    QCOMPARE(info->size(), QSize(300, 225));
    QTest::mouseClick(child<QPushButton>(tool(), "pushButtonInfo"), Qt::LeftButton);
    QVERIFY(!info->isVisible());
}

void TestToolPanel::layerPanelButtonsAndVisibility()
{
    QListWidget *list = layerList();
    QCOMPARE(list->count(), 1);
    clickLayerButton("pushButtonNew");
    clickLayerButton("pushButtonNew");
    QCOMPARE(doc()->layers.count, 3);
    QCOMPARE(list->count(), 3);
    // The top row is the top layer, and the current one.
    QCOMPARE(list->item(0)->data(Qt::UserRole).toInt(), doc()->layers[2]->id);
    QCOMPARE(list->currentRow(), 0);
    // From here the count goes 3, 4 after the copy, 3 after the merge and 2 after the deletion.
    clickLayerButton("pushButtonDup");
    QCOMPARE(doc()->layers.count, 4);
    clickLayerButton("pushButtonMerge");
    QCOMPARE(doc()->layers.count, 3);
    clickLayerButton("pushButtonDelete");
    QCOMPARE(doc()->layers.count, 2);
    QCOMPARE(list->count(), 2);

    // Unchecking a row's box hides its layer and leaves the thumbnail be.
    SLayer *bottom = doc()->layers[0];
    // The rectangle covers the whole canvas, so a sampled pixel cannot miss it. It is added behind
    // the controller's back, which is why the panel is told to refresh by hand.
    bottom->addRect(QRectF(0, 0, 640, 480))->style.fill.setColor(Qt::blue);
    tool()->layersChanged();
    // Two layers are left, so the bottom one is in row 1.
    UILayerItem *row = tool()->layerPanel()->rowWidget(1);
    const QImage thumbnail = row->thumbnail()->image();
    QVERIFY(thumbnail.pixelColor(25, 25) == QColor(Qt::blue));
    clickCheckBox(row->visibleBox());
    QVERIFY(!bottom->visible);
    // The row is asked for again, so the check holds even if the click made the panel build a new
    // one.
    QCOMPARE(tool()->layerPanel()->rowWidget(1)->thumbnail()->image(), thumbnail);
    // With the blue layer hidden and the other layer empty, only the white background is left. The
    // canvas repaints later, hence the wait.
    QTRY_COMPARE(window->canvas()->grab().toImage().pixelColor(at(320, 240)), QColor(Qt::white));
}

void TestToolPanel::layerRowsSelectedAndReordered()
{
    clickLayerButton("pushButtonNew");
    clickLayerButton("pushButtonNew");
    // The names are copied before the move because the indices stand for other layers afterwards.
    const QString a = doc()->layers[0]->name, b = doc()->layers[1]->name, top = doc()->layers[2]->name;
    QListWidget *list = layerList();
    SLayer *current = doc()->currentLayer;

    // Ctrl adds a second row: both are searched, the current layer stays.
    const QRect bRow = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, bRow.center());
    QCOMPARE(list->selectedItems().size(), 2);
    QCOMPARE(doc()->currentLayer, current);
    // The selection holds both layers, while the current layer is still the top one checked above.
    QCOMPARE(doc()->selectedLayers.count, 2);

    // A click below the rows keeps a row selected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, list->viewport()->height() - 3));
    QVERIFY(!list->selectedItems().isEmpty());

    // A drop moves the bottom row to the top: the controller restacks.
    auto *model = list->model();
    // Moving the row in the model takes the place of a mouse drag. The rows read top, b, a before
    // and a, top, b after, so the layers from the bottom up become b, top, a.
    QVERIFY(model->moveRow(QModelIndex(), 2, QModelIndex(), 0));
    // The new order reaches the document only after the move has returned, so this check polls;
    // the ones after it can then look once.
    QTRY_COMPARE(doc()->layers[2]->name, a);
    QCOMPARE(doc()->layers[0]->name, b);
    QCOMPARE(doc()->layers[1]->name, top);
    QCOMPARE(tool()->layerPanel()->rowWidget(0)->name(), a);
}

void TestToolPanel::layerRenamedByDoubleClick()
{
    clickLayerButton("pushButtonNew");
    SLayer *bottom = doc()->layers[0];
    const int steps = doc()->undoStack->undoCount();
    auto rename = [&](int row, const QString &typed, int finalKey) {
        UILayerItem *rowWidget = tool()->layerPanel()->rowWidget(row);
        QTest::mouseDClick(rowWidget, Qt::LeftButton, Qt::NoModifier, rowWidget->rect().center());
        // The double click may change the list, so the row is looked up again before its editor is
        // taken.
        QLineEdit *editor = tool()->layerPanel()->rowWidget(row)->nameEditor();
        QTRY_VERIFY(editor->isVisible());
        QTest::keyClicks(editor, typed); // replaces the selected name
        QTest::keyClick(editor, Qt::Key(finalKey));
    };

    rename(1, QStringLiteral("Sketch"), Qt::Key_Return);
    QTRY_COMPARE(bottom->name, QStringLiteral("Sketch"));
    QCOMPARE(doc()->undoStack->undoCount(), steps + 1);
    QCOMPARE(tool()->layerPanel()->rowWidget(1)->name(), QStringLiteral("Sketch"));
    QVERIFY(!tool()->layerPanel()->rowWidget(1)->nameEditor()->isVisible());

    // Escape keeps the old name; a key typed in the field is text, not a tool.
    rename(1, QStringLiteral("m"), Qt::Key_Escape);
    // Gives a queued rename the chance to arrive. A polling check would pass at once on the old
    // name and miss a late change.
    QCoreApplication::processEvents();
    QCOMPARE(bottom->name, QStringLiteral("Sketch"));
    QCOMPARE(c()->tool(), int(ToolSelect));
    QCOMPARE(doc()->undoStack->undoCount(), steps + 1);

    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(bottom->name, QStringLiteral("Layer 1"));
    // The document has its old name back as soon as the key is handled, but the list may follow
    // later.
    QTRY_COMPARE(tool()->layerPanel()->rowWidget(1)->name(), QStringLiteral("Layer 1"));
}

void TestToolPanel::textPanelEditsTextFontAndBold()
{
    TextFont *panel = tool()->textPanel();
    chooseTool("toolButtonText");
    drag(at(100, 100), at(300, 140));
    SShape *text = doc()->currentLayer->shapes.last();
    QCOMPARE(int(text->type), int(ShapeText));
    chooseTool("toolButtonSelect");
    // The click aims at the centre of the text's own box, which need not match the dragged one.
    QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier,
                      c()->viewTransform().map(documentBox(text).center()).toPoint());
    QCOMPARE(c()->selection().count, 1);
    QTRY_VERIFY(panel->isVisible());
    QCOMPARE(panel->textEdit->text(), text->text);

    panel->textEdit->selectAll();
    QTest::keyClicks(panel->textEdit, QStringLiteral("Hi"));
    // The text changes with each key, without Enter or a loss of focus.
    QCOMPARE(text->text, QStringLiteral("Hi"));

    clickCheckBox(panel->checkBoxBold);
    QVERIFY(styleFont(text->style).bold());
    // Picks an entry other than the current one, because setting the same index again would send
    // no change signal. It needs at least two fonts in the list.
    const int chosen = panel->fontComboBox->currentIndex() == 0 ? 1 : 0;
    panel->fontComboBox->setCurrentIndex(chosen);
    QCOMPARE(text->style.fontFamily, panel->fontComboBox->currentFont().family());
    // Choosing another family must keep the bold set just before.
    QVERIFY(styleFont(text->style).bold());
}

void TestToolPanel::textPanelOnlyWhileATextIsSelected()
{
    TextFont *panel = tool()->textPanel();
    SDocument *first = doc();
    chooseTool("toolButtonText");
    drag(at(100, 100), at(300, 140));
    QTRY_VERIFY(panel->isVisible());
    panel->textEdit->selectAll();
    QTest::keyClicks(panel->textEdit, QStringLiteral("Alpha"));
    // Worked out after typing, because the new text may change the box, and kept in canvas pixels
    // for the double clicks further down.
    const QPoint onText = c()->viewTransform().map(documentBox(doc()->currentLayer->shapes.last()).center()).toPoint();

    // Nothing to edit: a click beside the text, another tool, another tab.
    QTest::mouseClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, at(500, 400));
    QVERIFY(!panel->isVisible());
    QTest::mouseDClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, onText);
    QTRY_VERIFY(panel->isVisible());
    QCOMPARE(panel->textEdit->text(), QStringLiteral("Alpha"));
    chooseTool("toolButtonRect");
    QVERIFY(!panel->isVisible());

    chooseTool("toolButtonSelect");
    QTest::mouseDClick(window->canvas(), Qt::LeftButton, Qt::NoModifier, onText);
    QTRY_VERIFY(panel->isVisible());
    // The panel is open at this point, so the new document has to close and empty it. Otherwise
    // typing could still go to a text in the first document.
    c()->newDocument(640, 480);
    QVERIFY(doc() != first);
    QVERIFY(!panel->isVisible());
    QVERIFY(panel->textEdit->text().isEmpty());
    // Back on the first tab the panel waits for its text to be chosen again.
    TabButton *tab = window->tabBar()->tabOf(first);
    QVERIFY(tab);
    QTest::mouseClick(tab, Qt::LeftButton, Qt::NoModifier, QPoint(10, tab->height() / 2));
    QCOMPARE(doc(), first);
    QVERIFY(!panel->isVisible());
    QVERIFY(panel->textEdit->text().isEmpty());
}

void TestToolPanel::clipboardImages()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    // News of a clipboard change can arrive through the event loop, so both checks poll.
    QTRY_VERIFY(!tool()->clipboardImage().isNull());
    QTRY_VERIFY(window->commandAction(CmdPaste)->isEnabled());
    // A copied file carries its URL: no image is taken from it.
    auto *data = new QMimeData;
    // The data offers a URL and an image at once, so an empty result shows that the URL takes
    // precedence. The file itself need not exist.
    data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png"))});
    data->setImageData(image);
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    QTRY_VERIFY(tool()->clipboardImage().isNull());
}

QTEST_MAIN(TestToolPanel)
// A command that cannot do all it was asked tells the user why in the
// main window's status bar, not on the diagnostic channel.
void TestToolPanel::commandNoticesInTheStatusBar()
{
    // A path with a single starting point and no segment gives the mesh conversion nothing to work
    // on.
    QPainterPath dot;
    dot.moveTo(300, 300);
    doc()->currentLayer->addPath(dot);
    c()->execute(CmdSelectAll);
    // Clears messages left by earlier commands, so the text found below must come from the
    // conversion.
    window->statusBar()->clearMessage();
    c()->convertToMesh(2, 2);
    QVERIFY(window->statusBar()->currentMessage().contains(QStringLiteral("left a path")));
    // The conversion changed nothing and so must not leave a step. The check can ask for an empty
    // history because the document is new and the path was added without recording.
    QVERIFY(!doc()->undoStack->canUndo());
}

#include "tst_toolpanel.moc"

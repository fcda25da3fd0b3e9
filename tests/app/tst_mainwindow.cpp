// The main window under a real display, driven with real events: start-up
// files, tabs and their save prompt, the quit review, settings and recent
// files across restarts, drops, and the two canvas back ends.
#include "app/mainwindow.h"
#include "app/panelplacement.h"
#include "app/panels/info.h"
#include "app/panels/layerpanel.h"
#include "app/panels/textfont.h"
#include "app/panels/tool.h"
#include "app/widgets/docglrender.h"
#include "app/widgets/docrender.h"
#include "canvas/controller.h"
#include "formats/nativewriter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The fixture is a 200 by 150 page with one borderless square-cornered block from (50, 50) to
// (150, 100). Its centre is (100, 75), while a point such as (20, 20) lies on the bare page. Tests
// tell documents apart by the fill at such points, and the path is returned so that a call can
// stand inside a file list.
QString writeDrawing(const QString &path, const QColor &colour)
{
    SDocument doc;
    doc.setCanvasSize(200, 150);
    SShape *square = doc.currentLayer->addRect(QRectF(50, 50, 100, 50));
    square->style.fill.setColor(colour);
    square->style.stroke.enabled = false;
    writeDocument(doc, path);
    return path;
}

// The colour of a document point on the canvas as last painted.
QColor canvasColour(MainWindow &window, const QPointF &documentPoint)
{
    // The mapped point is in widget units and is used directly as a pixel index into the grabbed
    // image, so the helper holds only at a device pixel ratio of 1.
    const QImage image = window.canvas()->grab().toImage();
    const QPointF at = window.canvasController()->viewTransform().map(documentPoint);
    return image.pixelColor(at.toPoint());
}

// The visible message box among the window's children, if any.
QMessageBox *openBox(QWidget *parent)
{
    // The search goes through all descendants, so a prompt owned by a tab is found from the window
    // as well. Boxes that are closed but still exist are passed over by the visibility test.
    for (QMessageBox *box : parent->findChildren<QMessageBox *>()) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

// Works for boxes that do not block their caller: it waits for one to appear, clicks it and waits
// for it to go. The second wait keeps a following call from picking up the same box. The QTRY
// macros return from the enclosing function when they fail, so a failure here is recorded but ends
// only this helper, not the calling test.
void answer(QWidget *parent, QMessageBox::StandardButton button)
{
    QMessageBox *box = nullptr;
    // The assignment sits inside the condition so that the search runs again on each poll.
    QTRY_VERIFY((box = openBox(parent)) != nullptr);
    QTest::mouseClick(box->button(button), Qt::LeftButton);
    QTRY_VERIFY(!box->isVisible());
}

// A click on a tab's close cross.
void clickCross(TabButton *tab)
{
    QTest::mouseClick(tab->findChild<ImageButton *>(), Qt::LeftButton);
}

// Qt delivers drop events only from a drag it runs itself, so the test
// hands the dropped files to the window's drop flow.
void drop(MainWindow &window, const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    window.openDroppedFiles(urls);
}

} // namespace

// QtTest calls the slots in the order they are declared, with initTestCase once at the start and
// init before each test function and each data row. That order matters: the start-up files test
// has to stay the first one that creates a window. Each test makes its own window through start(),
// while the folder and the quit counter belong to the whole object.
class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void startUpOpensTheFilesThatExist();
    void startUpWithoutFilesMakesANewDocument();
    void tabsNewSwitchAndClose();
    void modifiedTabAsksFirst();
    void quitReviewsModifiedDocuments();
    void settingsAndRecentFilesSurviveARestart();
    void dropsOpenDrawingsAndPlaceImages();
    void failedOpenSaysWhy();
    void openGLPaintsTheSamePicture();
    void storedPanelPositionsStayInTheWindow_data();
    void storedPanelPositionsStayInTheWindow();
    void blendAsksForItsSteps_data();
    void blendAsksForItsSteps();

private:
    // Shared by all tests and removed with the test object. Files stay between tests, so two tests
    // that write drawings need different names.
    QTemporaryDir dir;
    // How often a window has asked to end the application since the last init().
    int quits = 0;
    std::unique_ptr<MainWindow> start(const QStringList &files = {});
};

void TestMainWindow::initTestCase()
{
    // Every drawing and the settings folder live below this directory, so nothing else can run
    // without it.
    QVERIFY(dir.isValid());
    // Settings go to a folder of this run only.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    // A QSettings made without arguments finds its store through these two names, so they are set
    // before init() creates the first one.
    QCoreApplication::setOrganizationName(QStringLiteral("Halvard Studio"));
    QCoreApplication::setApplicationName(QStringLiteral("Lumetra"));
}

void TestMainWindow::init()
{
    // Each test and data row begins with empty settings. A restart therefore has to be played
    // within a single test function, with two windows one after the other.
    QSettings().clear();
    quits = 0;
}

// Returns null if the window does not become active in time, so callers check the result before
// using it.
std::unique_ptr<MainWindow> TestMainWindow::start(const QStringList &files)
{
    auto window = std::make_unique<MainWindow>();
    // Quitting only counts here, because really ending the application would stop the tests that
    // follow. The lambda holds the test object, which outlives the windows the tests keep as
    // locals.
    window->quitApplication = [this] { ++quits; };
    window->canvas()->startupFiles = files;
    // A fixed size gives stored panel positions the same room in the window before and after a
    // restart.
    window->resize(900, 700);
    window->show();
    window->activateWindow();
    // Keyboard shortcuts such as Ctrl+N are matched only in the active window, so being visible is
    // not enough.
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

void TestMainWindow::startUpOpensTheFilesThatExist()
{
    // Only the first canvas of a process opens start-up files, so this test
    // runs first.
    const QString blue = writeDrawing(dir.filePath(QStringLiteral("blue.svg")), QColor(0, 0, 255));
    const QString red = writeDrawing(dir.filePath(QStringLiteral("red.svg")), QColor(255, 0, 0));
    // The missing file stands between two good ones, which shows that the list is worked through
    // past it. The red drawing comes last and so ends up as the current document.
    auto window = start({blue, dir.filePath(QStringLiteral("missing.svg")), red});
    QVERIFY(window);
    CanvasController *c = window->canvasController();
    QTRY_COMPARE(c->documents().size(), size_t(2)); // and no blank one
    QCOMPARE(c->currentDocument()->displayName(), QStringLiteral("red.svg"));
    // windowTitle() returns the text with Qt's [*] placeholder still in it; the placeholder is
    // replaced only in the title on display.
    QTRY_COMPARE(window->windowTitle(), QStringLiteral("red.svg[*] — Lumetra"));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(canvasColour(*window, QPointF(100, 75)), QColor(255, 0, 0));
    QCOMPARE(canvasColour(*window, QPointF(20, 20)), QColor(255, 255, 255));
    // The missing file leaves no entry in the recent list either.
    QCOMPARE(window->recentFileList().size(), 2);
    QCOMPARE(window->tabBar()->tabs().size(), 2);
}

void TestMainWindow::startUpWithoutFilesMakesANewDocument()
{
    // Later windows make no document of their own; the controller does on New.
    auto window = start();
    QVERIFY(window);
    QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE(window->canvasController()->documents().size(), size_t(1));
    QCOMPARE(window->canvasController()->currentDocument()->width, 640.0);
    QCOMPARE(window->tabBar()->tabs().first()->text(), QStringLiteral("Untitled"));
}

void TestMainWindow::tabsNewSwitchAndClose()
{
    auto window = start();
    QVERIFY(window);
    CanvasController *c = window->canvasController();
    DocumentTab *bar = window->tabBar();
    // The empty part of the bar takes the double click. A tab is at most a fifth of the bar wide,
    // so two tabs leave the right end free and the same position works both times.
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 10, 10));
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 10, 10));
    QCOMPARE(c->documents().size(), size_t(2));
    TabButton *first = bar->tabs()[0], *second = bar->tabs()[1];
    QVERIFY(second->isChecked());
    // The tab width: the bar's width shared, at most a fifth of it.
    QCOMPARE(first->width(), bar->width() / 5);
    QCOMPARE(first->text(), QStringLiteral("Untitled"));
    QCOMPARE(second->text(), QStringLiteral("Untitled 2"));

    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(first->width() / 2, 12));
    QCOMPARE(c->currentDocument(), c->documents()[0].get());
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, QPoint(first->width() / 2, 12));
    QVERIFY(first->isChecked()); // clicking the current tab keeps it

    // The cross of an unchanged document closes it at once.
    clickCross(second);
    QCOMPARE(c->documents().size(), size_t(1));
    QVERIFY(!second->isVisible());
}

void TestMainWindow::modifiedTabAsksFirst()
{
    auto window = start();
    QVERIFY(window);
    CanvasController *c = window->canvasController();
    c->newDocument(640, 480);
    SDocument *doc = c->currentDocument();
    c->execute(CmdNewLayer); // a change
    QVERIFY(doc->modified);
    TabButton *tab = window->tabBar()->tabOf(doc);
    // The tab and the window show that it has unsaved changes.
    QTRY_COMPARE(tab->text(), doc->displayName() + QStringLiteral(" *"));
    QVERIFY(window->isWindowModified());

    // Cancel keeps it.
    clickCross(tab);
    QMessageBox *prompt = tab->savePrompt();
    // The box is fetched once and then watched, so it has to exist as soon as the cross has been
    // clicked.
    QTRY_VERIFY(prompt && prompt->isVisible());
    QCOMPARE(prompt->informativeText(), QStringLiteral("Untitled"));
    QCOMPARE(prompt->button(QMessageBox::Yes)->text(), QStringLiteral("Save"));
    QCOMPARE(prompt->button(QMessageBox::No)->text(), QStringLiteral("Don't Save"));
    answer(window.get(), QMessageBox::Cancel);
    QCOMPARE(c->documents().size(), size_t(1));

    // Save writes it to its file and closes it.
    doc->path = dir.filePath(QStringLiteral("saved-by-prompt.svg"));
    clickCross(tab);
    answer(window.get(), QMessageBox::Yes);
    QTRY_VERIFY(c->documents().empty());
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("saved-by-prompt.svg"))));

    // Don't Save closes it unsaved.
    c->newDocument(640, 480);
    c->execute(CmdNewLayer);
    // The earlier tab belonged to a document that is now closed, so the tab is looked up again for
    // the new one.
    tab = window->tabBar()->tabOf(c->currentDocument());
    clickCross(tab);
    answer(window.get(), QMessageBox::No);
    QTRY_VERIFY(c->documents().empty());
}

void TestMainWindow::quitReviewsModifiedDocuments()
{
    auto window = start();
    QVERIFY(window);
    CanvasController *c = window->canvasController();
    for (int i = 0; i < 2; ++i) {
        c->newDocument(640, 480);
        c->execute(CmdNewLayer);
    }
    // Cancel in a review prompt stops the chain.
    window->toQuit();
    // There is no wait here: toQuit() has to return with its box already showing, not block until
    // it is answered.
    QMessageBox *quitBox = openBox(window.get());
    QVERIFY(quitBox);
    QCOMPARE(quitBox->text(), QStringLiteral("2 documents is modified."));
    QCOMPARE(quitBox->button(QMessageBox::Yes)->text(), QStringLiteral("Review Changes..."));
    answer(window.get(), QMessageBox::Yes);
    // This answers the save prompt of the first document under review; the line before answered
    // the quit box itself.
    answer(window.get(), QMessageBox::Cancel);
    QCOMPARE(c->documents().size(), size_t(2));
    QCOMPARE(quits, 0);

    // Review Changes asks about each in turn and quits after the last.
    window->toQuit();
    answer(window.get(), QMessageBox::Yes);
    answer(window.get(), QMessageBox::No);
    answer(window.get(), QMessageBox::No);
    QTRY_COMPARE(quits, 1);
    QVERIFY(c->documents().empty());
}

void TestMainWindow::settingsAndRecentFilesSurviveARestart()
{
    QStringList files;
    {
        // The inner scope destroys the first window before the settings are read and the second
        // window starts.
        auto window = start();
        QVERIFY(window);
        // Twelve files are more than the ten that come back after a restart, so both the running
        // list and the shortened one are checked.
        for (int i = 0; i < 12; ++i) {
            files << writeDrawing(dir.filePath(QStringLiteral("recent%1.svg").arg(i)), QColor(0, 0, 200));
            window->openFile(files.last());
        }
        window->openFile(files[3]); // again: to the top, not twice
        QCOMPARE(window->recentFileList().size(), 12);
        QCOMPARE(window->recentFileList().first(), files[3]);
        QCOMPARE(window->recentMenu()->actions().size(), 14); // 12, a separator, Clear Menu
        window->smartGuides(false);
        window->findChild<QAction *>(QStringLiteral("actionSmart_Guides"))->setChecked(false);
        window->findChild<QAction *>(QStringLiteral("actionClip_to_Canvas"))->setChecked(true);
        // Panels moved and shown by the user come back where they were.
        Tool *tool = window->toolPanel();
        tool->move(20, 40);
        tool->layerPanel()->move(300, 200);
        tool->colorPicker()->movePicker(500, 60);
        tool->textPanel()->move(120, 300);
        tool->infoPanel()->move(200, 380);
        tool->showInfoDlg();
        window->toQuit();
        // The quit box is answered only if one is up; with or without it, the quit count has to
        // reach 1.
        QMessageBox *box = openBox(window.get());
        if (box)
            answer(window.get(), QMessageBox::No);
        QTRY_COMPARE(quits, 1);
    }
    QSettings settings;
    QCOMPARE(settings.value(QStringLiteral("appVersion")).toString(), QStringLiteral("2.9"));
    QCOMPARE(settings.value(QStringLiteral("smartGuides")).toBool(), false);

    auto again = start();
    QVERIFY(again);
    // Twelve entries were listed in the first window and ten return. The newest, files[3], is
    // still on top, so the shortening does not take it from the front.
    QCOMPARE(again->recentFileList().size(), 10);
    QCOMPARE(again->recentFileList().first(), files[3]);
    QVERIFY(!again->canvasController()->smartGuides());
    QVERIFY(again->findChild<QAction *>(QStringLiteral("actionClip_to_Canvas"))->isChecked());
    QVERIFY(again->canvasController()->paintOptions().clipToCanvas);
    Tool *tool = again->toolPanel();
    // Only the first position is waited for; the other panels have to be in place by the time the
    // tool panel is.
    QTRY_COMPARE(tool->pos(), QPoint(20, 40));
    QCOMPARE(tool->layerPanel()->pos(), QPoint(300, 200));
    QCOMPARE(tool->colorPicker()->pickerPosition(), QPoint(500, 60));
    QCOMPARE(tool->textPanel()->pos(), QPoint(120, 300));
    QCOMPARE(tool->infoPanel()->pos(), QPoint(200, 380));
    QVERIFY(tool->infoPanel()->isVisible());

    // Clear Menu leaves the separator and itself.
    QMenu *menu = again->recentMenu();
    menu->actions().last()->trigger();
    QCOMPARE(again->recentMenu()->actions().size(), 2);
}

void TestMainWindow::dropsOpenDrawingsAndPlaceImages()
{
    auto window = start();
    QVERIFY(window);
    CanvasController *c = window->canvasController();
    const size_t initial = c->documents().size();
    // The upper-case extension checks that drawings are recognised whatever the case of their
    // suffix.
    const QString drawing = writeDrawing(dir.filePath(QStringLiteral("DROPPED.SVG")), QColor(0, 128, 0));
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(250, 200, 0));
    const QString image = dir.filePath(QStringLiteral("photo.png"));
    QVERIFY(picture.save(image));
    const QString gif = dir.filePath(QStringLiteral("b.gif"));
    QFile(gif).open(QIODevice::WriteOnly);

    // Two files are dropped but only one document is added, so the empty GIF is passed over
    // without stopping the drawing.
    drop(*window, {drawing, gif});
    QCOMPARE(c->documents().size(), initial + 1);
    QCOMPARE(c->currentDocument()->displayName(), QStringLiteral("DROPPED.SVG"));
    drop(*window, {image});
    const SLayer *layer = c->currentDocument()->currentLayer;
    QCOMPARE(layer->shapes.last()->type, ShapeImage);
    // The drawing's green block starts at y = 50, so (60, 45) lies on bare page above it and can
    // turn yellow only through the placed picture.
    QTRY_COMPARE(canvasColour(*window, QPointF(60, 45)), QColor(250, 200, 0));
}

void TestMainWindow::failedOpenSaysWhy()
{
    auto window = start();
    QVERIFY(window);
    const QString text = dir.filePath(QStringLiteral("notes.svg"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The suffix promises a drawing and the content does not, so the refusal has to come from
    // reading the file.
    file.write("just some notes");
    file.close();
    window->openFile(text);
    QMessageBox *box = nullptr;
    QTRY_VERIFY((box = openBox(window.get())) != nullptr);
    QVERIFY2(box->text().contains(QStringLiteral("not an SVG document")), qPrintable(box->text()));
    QVERIFY(window->canvasController()->documents().empty()); // no blank document left behind
    answer(window.get(), QMessageBox::Ok);
}

void TestMainWindow::openGLPaintsTheSamePicture()
{
    auto window = start();
    QVERIFY(window);
    CanvasController *c = window->canvasController();
    SDocument *doc = c->newDocument(300, 200);
    SShape *ellipse = doc->currentLayer->addEllipse(QRectF(20, 20, 200, 120));
    ellipse->style.fill.kind = PaintLinear;
    ellipse->style.strokeWidth = 4;
    // The translucent rectangle overlaps the ellipse from (150, 100) to about (220, 140), which
    // brings blending over a gradient into the comparison.
    doc->currentLayer->addRect(QRectF(150, 100, 120, 80))->style.fill.setColor(QColor(200, 30, 30, 180));
    c->render()->redraw();
    const QImage raster = window->canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    window->enableGL(true);
    SDocGLRender *gl = window->canvas()->glCanvas();
    QTRY_VERIFY(gl->isVisible());
    const QImage opengl = gl->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(opengl.size(), raster.size());
    int differing = 0;
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            const QRgb p = raster.pixel(x, y), q = opengl.pixel(x, y);
            // The back ends may smooth edges differently, so a pixel counts only when a channel is
            // more than 40 levels apart, and fewer than one pixel in a hundred may do so. On an
            // 800 by 600 canvas that would allow at most 4799.
            if (std::abs(qRed(p) - qRed(q)) > 40 || std::abs(qGreen(p) - qGreen(q)) > 40 || std::abs(qBlue(p) - qBlue(q)) > 40)
                ++differing;
        }
    }
    QVERIFY2(differing < raster.width() * raster.height() / 100, qPrintable(QString::number(differing)));
    window->enableGL(false);
    QVERIFY(!gl->isVisible());
    // The cast gives both sides the same pointer type, which QCOMPARE needs. With OpenGL off, the
    // controller must draw through the raster canvas again.
    QCOMPARE(c->render(), static_cast<SRender *>(window->canvas()));
}

void TestMainWindow::storedPanelPositionsStayInTheWindow_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<QPoint>("placed");
    // A 200 x 300 panel in a 1000 x 700 window.
    QTest::newRow("beyond the right, above the top") << QPoint(950, -20) << QPoint(800, 0);
    QTest::newRow("inside") << QPoint(100, 100) << QPoint(100, 100);
    QTest::newRow("below the bottom") << QPoint(10, 900) << QPoint(10, 400);
}

void TestMainWindow::storedPanelPositionsStayInTheWindow()
{
    QFETCH(QPoint, stored);
    QFETCH(QPoint, placed);
    // The panel's corner may run from 0 to the window size less the panel size, here 800 across
    // and 400 down. So (950, -20) becomes (800, 0), and (10, 900) becomes (10, 400).
    QCOMPARE(clampedPanelPosition(stored, QSize(200, 300), QSize(1000, 700)), placed);
}

void TestMainWindow::blendAsksForItsSteps_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("shapes");
    QTest::addColumn<int>("kept");
    // Two shapes and three steps between them make five, and the three is kept as the new step
    // count.
    QTest::newRow("ok blends with the steps entered") << true << 5 << 3;
    // The two shapes stay as they are and the count remains at its initial 5, although 3 was typed
    // before cancelling.
    QTest::newRow("cancel does nothing") << false << 2 << 5;
}

void TestMainWindow::blendAsksForItsSteps()
{
    QFETCH(bool, accept);
    QFETCH(int, shapes);
    QFETCH(int, kept);
    auto window = start();
    QVERIFY(window);
    CanvasController *c = window->canvasController();
    c->newDocument(640, 480);
    SLayer *layer = c->currentDocument()->currentLayer;
    layer->addRect(QRectF(50, 50, 80, 60));
    layer->addEllipse(QRectF(300, 200, 80, 80));
    c->execute(CmdSelectAll);
    c->afterPaint();
    QAction *blend = nullptr;
    // The action is found by the command number in its data, so the test does not depend on its
    // object name or menu text.
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->data().toInt() == CmdBlend)
            blend = action;
    }
    QVERIFY(blend && blend->isEnabled());

    QString title, label;
    int initial = 0, minimum = 0, maximum = 0;
    // trigger() does not return while the modal dialog is open, so the answer is queued beforehand
    // and runs inside the dialog's own event loop. The captured locals are still alive then. The
    // values are copied out and compared afterwards, since a failed check inside the lambda would
    // leave only the lambda.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        // Without the dialog the captured strings stay empty, and the title comparison after
        // trigger() reports it.
        if (!dialog)
            return;
        title = dialog->windowTitle();
        label = dialog->labelText();
        initial = dialog->intValue();
        minimum = dialog->intMinimum();
        maximum = dialog->intMaximum();
        dialog->setIntValue(3);
        accept ? dialog->accept() : dialog->reject();
    });
    blend->trigger();
    QCOMPARE(title, QStringLiteral("Blend steps"));
    QCOMPARE(label, QStringLiteral("Blend steps:"));
    QCOMPARE(initial, 5);
    QCOMPARE(minimum, 1);
    QCOMPARE(maximum, 100000);
    QCOMPARE(layer->shapes.count, shapes);
    QCOMPARE(c->blendStepCount(), kept);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

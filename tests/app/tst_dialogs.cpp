// The document setup, export and gradient-mesh dialogs driven with real
// clicks and keys against a real canvas controller: what reaches the
// document, what the export writes, and what the user is told on failure.
#include "app/dialogs/documentsetup.h"
#include "app/dialogs/exportoption.h"
#include "app/dialogs/meshpara.h"
#include "support/fakecanvas.h"
#include "support/geometrycompare.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QImageReader>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// What the export dialog asked for, and the answer it got.
struct FileQuestion {
    // Counts the calls, so a test can tell a question that was never asked from one that was asked
    // and cancelled.
    int asked = 0;
    QWidget *parent = nullptr;
    QString caption, proposed, filter;
    // Left empty, it stands for a cancelled file dialog.
    QString answer;
};

// Looks a control up by its object name and by type, so a control with the right name but another
// class counts as missing. A missing one ends the whole run with its name in the message, which
// spares callers a null check.
template <typename T>
T *control(QWidget &dialog, const char *name)
{
    T *found = dialog.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("the form has no %s", name);
    return found;
}

// A radio button takes clicks only on its circle and label, not across the
// whole row the layout gives it, so it is clicked on its circle.
void click(QWidget &dialog, const char *name)
{
    auto *button = control<QAbstractButton>(dialog, name);
    const QPoint at = qobject_cast<QRadioButton *>(button) ? QPoint(8, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

// Replaces the number in a spin box the way a user does: select it, type.
void type(QWidget &dialog, const char *spinBox, const QString &text)
{
    auto *spin = control<QAbstractSpinBox>(dialog, spinBox);
    // Without the selection the typed digits would be inserted into the number already there.
    spin->selectAll();
    QTest::keyClicks(spin, text);
}

void pressEnter(QWidget &dialog, const char *spinBox)
{
    // The spin box takes over the typed text on Enter and passes the key on to the dialog, where
    // it presses the default button.
    QTest::keyClick(control<QAbstractSpinBox>(dialog, spinBox), Qt::Key_Enter);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, which still fails a comparison with the
    // non-empty text the tests write.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// kClear has zero alpha: it is what an exported PNG holds where nothing was drawn.
const QColor kClear(0, 0, 0, 0), kWhite(Qt::white), kRed(Qt::red), kBlue(Qt::blue);

} // namespace

// Each test, and each data row, gets a new canvas, owner widget and file question from init(). The
// dialogs are opened without blocking, so a test can type and click right after and then look at
// the document, the written file or the warning. Only the temporary folder is shared by all tests.
class TestDialogs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void setupResizesCanvasAndGrid();
    void setupCancelChangesNothing();
    void withoutDocumentNothingHappens();

    void scaleButtons_data();
    void scaleButtons();
    void typedScaleIsRaisedToMinimumAndEnterExports();
    void contentReachesExport_data();
    void contentReachesExport();
    void fileQuestion_data();
    void fileQuestion();
    void cancelledFileDialogWritesNothing();
    void formatScaleAndSuffix_data();
    void formatScaleAndSuffix();
    void failedExportWarnsAndKeepsFile_data();
    void failedExportWarnsAndKeepsFile();

    void meshOkAndCancel_data();
    void meshOkAndCancel();

private:
    // An export dialog over `owner` whose file question is answered by
    // `question`, already open.
    std::unique_ptr<ExportOption> openExport();
    // Searches all descendants of the owner, so it also finds a warning whose parent is an export
    // dialog. Null means that none was raised.
    QMessageBox *shownWarning() const { return owner->findChild<QMessageBox *>(); }

    // Files written here stay until the last test is done. Tests that check what a folder contains
    // therefore make one of their own.
    QTemporaryDir dir;
    // A red square (100, 100)-(200, 200), selected, and a blue one at
    // (400, 100)-(500, 200) on a 640 x 480 canvas.
    std::unique_ptr<EditingFixture> canvas;
    std::unique_ptr<QWidget> owner; // stands for the main window
    FileQuestion question;
};

void TestDialogs::init()
{
    QVERIFY(dir.isValid());
    canvas = std::make_unique<EditingFixture>();
    // The squares go straight into the layer, without a command, so the document still counts as
    // unmodified when a test starts.
    for (auto [box, color] : {std::pair(QRectF(100, 100, 100, 100), kRed), std::pair(QRectF(400, 100, 100, 100), kBlue)}) {
        SShape *square = canvas->layer()->addRect(box);
        square->style.fill.setColor(color);
        // Without strokes the squares end exactly at their boxes and a sampled pixel shows the
        // fill alone.
        square->style.stroke.enabled = false;
    }
    // The centre of the red square: a click there selects it, which the export of selected objects
    // relies on.
    canvas->click(QPointF(150, 150));
    QCOMPARE(canvas->c.selection().count, 1);
    owner = std::make_unique<QWidget>();
    // Clears the answer too, so a test that sets none gets a cancelled file dialog.
    question = FileQuestion();
}

void TestDialogs::cleanup()
{
    // The owner goes first because widgets under it may still use the controller, which belongs to
    // the canvas fixture.
    owner.reset();
    canvas.reset();
}

// The owner is the dialog's parent, but the caller holds the dialog and must let go of it before
// cleanup() deletes the owner. A local variable in the test does that.
std::unique_ptr<ExportOption> TestDialogs::openExport()
{
    auto dialog = std::make_unique<ExportOption>(owner.get());
    dialog->setController(&canvas->c);
    // Takes the place of the system's file dialog, which would wait for a user. The answer is read
    // when the question comes, so a test may set it any time before it clicks OK.
    dialog->askFileName = [this](QWidget *parent, const QString &caption, const QString &proposed, const QString &filter) {
        ++question.asked;
        question.parent = parent;
        question.caption = caption;
        question.proposed = proposed;
        question.filter = filter;
        return question.answer;
    };
    // Shows the dialog and returns at once, so the test itself can send the clicks.
    dialog->open();
    return dialog;
}

// --- Document setup ---

void TestDialogs::setupResizesCanvasAndGrid()
{
    SDocument *doc = canvas->doc;
    // Values other than the fixture's 640 x 480 and grid of 20, so the fields can match only if
    // load() read them from the document.
    doc->setCanvasSize(800, 600);
    doc->gridStep = 25;
    DocumentSetup dialog(owner.get());
    dialog.setController(&canvas->c);
    dialog.load();
    QCOMPARE(control<QDoubleSpinBox>(dialog, "doubleSpinBoxWidth")->value(), 800.0);
    QCOMPARE(control<QDoubleSpinBox>(dialog, "doubleSpinBoxHeight")->value(), 600.0);
    QCOMPARE(control<QDoubleSpinBox>(dialog, "doubleSpinBoxGridStep")->value(), 25.0);
    dialog.open();

    // Taken after the dialog is open, so only redraws caused by accepting it count.
    const int redraws = canvas->render.redraws;
    type(dialog, "doubleSpinBoxWidth", QStringLiteral("640.7"));
    type(dialog, "doubleSpinBoxHeight", QStringLiteral("480.2"));
    type(dialog, "doubleSpinBoxGridStep", QStringLiteral("30"));
    pressEnter(dialog, "doubleSpinBoxGridStep"); // OK is the default button

    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // The fraction is cut off, not rounded: 640.7 becomes 640, where rounding would give 641.
    QCOMPARE(doc->width, 640.0);
    QCOMPARE(doc->height, 480.0);
    // The page is a shape of its own and has to follow the document's size.
    QCOMPARE(doc->canvasShape()->outline().boundingRect(), QRectF(0, 0, 640, 480));
    QCOMPARE(doc->gridStep, 30.0f);
    QVERIFY(doc->modified);
    QVERIFY(canvas->render.redraws > redraws);
    // One undo step brings the old page and grid back.
    canvas->c.execute(CmdUndo);
    QCOMPARE(doc->width, 800.0);
    QCOMPARE(doc->canvasShape()->outline().boundingRect(), QRectF(0, 0, 800, 600));
    // Page and grid come back together, so accepting the dialog must record a single step for
    // both.
    QCOMPARE(doc->gridStep, 25.0f);
}

void TestDialogs::setupCancelChangesNothing()
{
    SDocument *doc = canvas->doc;
    // Kept to show that cancelling leaves the very same layer in place, not an equal one built
    // anew.
    SLayer *background = doc->backgroundLayer;
    DocumentSetup dialog(owner.get());
    dialog.setController(&canvas->c);
    dialog.load();
    dialog.open();
    type(dialog, "doubleSpinBoxWidth", QStringLiteral("100"));
    type(dialog, "doubleSpinBoxGridStep", QStringLiteral("4"));
    click(dialog, "pushButtonCancel");

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(doc->width, 640.0);
    QCOMPARE(doc->height, 480.0);
    QCOMPARE(doc->gridStep, 20.0f);
    QCOMPARE(doc->backgroundLayer, background);
    QVERIFY(!doc->modified);
}

void TestDialogs::withoutDocumentNothingHappens()
{
    FakeRender render;
    NullUITool panels;
    // A controller that never gets a document: the dialogs must open and accept without one.
    CanvasController empty(&render, &panels);

    DocumentSetup setup;
    setup.setController(&empty);
    setup.load();
    setup.open();
    click(setup, "pushButtonOK");
    QCOMPARE(setup.result(), int(QDialog::Accepted));

    ExportOption exporter;
    exporter.setController(&empty);
    bool asked = false;
    exporter.askFileName = [&](QWidget *, const QString &, const QString &, const QString &) {
        asked = true;
        return QString();
    };
    exporter.open();
    click(exporter, "pushButtonOK");
    // With nothing to export, OK must not get as far as asking for a file name.
    QVERIFY(!asked);

    // This dialog gets no controller at all and must still close normally on OK.
    MeshPara mesh;
    mesh.open();
    click(mesh, "pushButtonOK");
    QCOMPARE(mesh.result(), int(QDialog::Accepted));
}

// --- Export ---

void TestDialogs::scaleButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("scale");
    QTest::newRow("1X") << "pushButton1X" << 100.0;
    QTest::newRow("2X") << "pushButton2X" << 200.0;
    QTest::newRow("3X") << "pushButton3X" << 300.0;
    QTest::newRow("4X") << "pushButton4X" << 400.0;
}

void TestDialogs::scaleButtons()
{
    QFETCH(QString, button);
    QFETCH(double, scale);
    auto dialog = openExport();
    // Moves the field away from its initial value; otherwise the 1X row could pass without its
    // button doing anything.
    type(*dialog, "doubleSpinBoxScale", QStringLiteral("50"));
    click(*dialog, qPrintable(button));
    QCOMPARE(control<QDoubleSpinBox>(*dialog, "doubleSpinBoxScale")->value(), scale);
    // A scale button only fills in the number. It neither closes the dialog nor starts the export.
    QVERIFY(dialog->isVisible());
    QCOMPARE(question.asked, 0);
}

void TestDialogs::typedScaleIsRaisedToMinimumAndEnterExports()
{
    question.answer = dir.filePath(QStringLiteral("tenth.png"));
    auto dialog = openExport();
    type(*dialog, "doubleSpinBoxScale", QStringLiteral("5"));
    pressEnter(*dialog, "doubleSpinBoxScale");

    // The typed 5 is below the minimum and becomes 10. At 10 percent the 640 x 480 canvas gives an
    // image of 64 x 48.
    QCOMPARE(control<QDoubleSpinBox>(*dialog, "doubleSpinBoxScale")->value(), 10.0);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(QImage(question.answer).size(), QSize(64, 48));
}

void TestDialogs::contentReachesExport_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QColor>("page"); // an empty spot of the canvas
    QTest::addColumn<QColor>("red");  // the selected square
    QTest::addColumn<QColor>("blue"); // the other one
    QTest::newRow("all objects, the default") << QStringList() << kClear << kRed << kBlue;
    // The blue square is not selected, so its place must come out transparent.
    QTest::newRow("selected objects") << QStringList{"radioButtonSelected"} << kClear << kRed << kClear;
    QTest::newRow("canvas") << QStringList{"radioButtonCanvas"} << kWhite << kRed << kBlue;
    // Going back from the canvas choice must drop the white page again, giving the same image as
    // the default.
    QTest::newRow("all objects after canvas") << QStringList{"radioButtonCanvas", "radioButtonAll"} << kClear << kRed
                                              << kBlue;
}

void TestDialogs::contentReachesExport()
{
    QFETCH(QStringList, clicks);
    QFETCH(QColor, page);
    QFETCH(QColor, red);
    QFETCH(QColor, blue);
    question.answer = dir.filePath(QStringLiteral("content.png"));
    auto dialog = openExport();
    for (const QString &radio : clicks)
        click(*dialog, qPrintable(radio));
    click(*dialog, "pushButtonOK");

    const QImage image(question.answer);
    // The image has the size of the canvas for each choice; exporting the selection does not crop
    // to it. That is why the same sample points serve all rows.
    QCOMPARE(image.size(), QSize(640, 480));
    // This point lies below both squares, which end at y = 200. The next two are the centres of
    // the red and the blue one.
    QVERIFY2(near(image.pixelColor(300, 400), page, 7), qPrintable(image.pixelColor(300, 400).name(QColor::HexArgb)));
    QVERIFY2(near(image.pixelColor(150, 150), red, 7), qPrintable(image.pixelColor(150, 150).name(QColor::HexArgb)));
    QVERIFY2(near(image.pixelColor(450, 150), blue, 7), qPrintable(image.pixelColor(450, 150).name(QColor::HexArgb)));
}

void TestDialogs::fileQuestion_data()
{
    QTest::addColumn<QString>("documentPath");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QString>("filter");
    QTest::newRow("saved document")
        << "/tmp/x/logo.svg" << "radioButtonPNG" << "/tmp/x/logo.png" << "Image Files (*.png)";
    QTest::newRow("only the last suffix goes")
        << "/tmp/art.v1/logo.final.svg" << "radioButtonJPG" << "/tmp/art.v1/logo.final.jpg" << "Image Files (*.jpg)";
    // Without a path there is no folder or name to start from, so the proposal is Untitled in the
    // home folder.
    QTest::newRow("never saved") << "" << "radioButtonPNG" << QDir::home().filePath(QStringLiteral("Untitled.png"))
                                 << "Image Files (*.png)";
}

void TestDialogs::fileQuestion()
{
    QFETCH(QString, documentPath);
    QFETCH(QString, format);
    QFETCH(QString, proposed);
    QFETCH(QString, filter);
    // No row sets an answer, so the question counts as cancelled and nothing is written to these
    // paths.
    canvas->doc->path = documentPath;
    auto dialog = openExport();
    click(*dialog, qPrintable(format));
    click(*dialog, "pushButtonOK");
    QCOMPARE(question.asked, 1);
    // The question belongs to the export dialog, not to the main window behind it.
    QCOMPARE(question.parent, dialog.get());
    QCOMPARE(question.caption, QStringLiteral("Export Image"));
    QCOMPARE(question.proposed, proposed);
    QCOMPARE(question.filter, filter);
}

void TestDialogs::cancelledFileDialogWritesNothing()
{
    QTemporaryDir empty;
    // Puts the proposed name inside the watched folder: an export that went ahead in spite of the
    // cancel would leave a file there.
    canvas->doc->path = empty.filePath(QStringLiteral("logo.svg"));
    auto dialog = openExport();
    click(*dialog, "pushButtonOK");
    QCOMPARE(question.asked, 1);
    // OK closes the dialog as accepted even when the file question is cancelled, so the result
    // alone does not say that a file was written.
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(QDir(empty.path()).isEmpty());
    QVERIFY(!shownWarning());
}

void TestDialogs::formatScaleAndSuffix_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("scaleButton");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("fileFormat");
    QTest::addColumn<QSize>("size");
    QTest::newRow("png at 300%") << "radioButtonPNG" << "pushButton3X" << "big.png" << "big.png" << QByteArray("png")
                                 << QSize(1920, 1440);
    QTest::newRow("jpg") << "radioButtonJPG" << "pushButton1X" << "photo.jpg" << "photo.jpg" << QByteArray("jpeg")
                         << QSize(640, 480);
    // The name ends in the letters svg but has no dot, so it has no suffix and the chosen format's
    // one is appended.
    QTest::newRow("no suffix, png") << "radioButtonPNG" << "pushButton2X" << "logo_svg" << "logo_svg.png"
                                    << QByteArray("png") << QSize(1280, 960);
    QTest::newRow("no suffix, jpg") << "radioButtonJPG" << "pushButton1X" << "logo_svg" << "logo_svg.jpg"
                                    << QByteArray("jpeg") << QSize(640, 480);
}

void TestDialogs::formatScaleAndSuffix()
{
    QFETCH(QString, format);
    QFETCH(QString, scaleButton);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QByteArray, fileFormat);
    QFETCH(QSize, size);
    QTemporaryDir out;
    question.answer = out.filePath(chosen);
    auto dialog = openExport();
    click(*dialog, qPrintable(format));
    click(*dialog, qPrintable(scaleButton));
    click(*dialog, "pushButtonOK");

    QVERIFY(!shownWarning());
    // Compares the whole listing: the file must have its final name, with no second file under the
    // name as typed.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{written});
    QImageReader reader(out.filePath(written));
    QCOMPARE(reader.format(), fileFormat);
    // The size follows the scale button: at 3X, 640 x 480 becomes 1920 x 1440.
    QCOMPARE(reader.size(), size);
}

void TestDialogs::failedExportWarnsAndKeepsFile_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QSizeF>("canvasSize");
    QTest::addColumn<QString>("shownName");
    // Ten thousand million pixels, about 40 GB at four bytes each, so the image cannot be made.
    QTest::newRow("image too large") << "kept.png" << QSizeF(100000, 100000) << "kept.png";
    // notes.txt exists as an ordinary file, so no file can be created beneath it.
    QTest::newRow("folder is a file") << "notes.txt/out.png" << QSizeF(640, 480) << "out.png";
    // A suffix that is present is kept, even an unknown one, so .png is not appended and the
    // export has no format to write.
    QTest::newRow("unknown format") << "drawing.xyz" << QSizeF(640, 480) << "drawing.xyz";
}

void TestDialogs::failedExportWarnsAndKeepsFile()
{
    QFETCH(QString, chosen);
    QFETCH(QSizeF, canvasSize);
    QFETCH(QString, shownName);
    QTemporaryDir out;
    const QByteArray before("an earlier export");
    // Both files exist in each row, so each kind of failure is checked against the target itself
    // and against a bystander.
    for (const QString &name : {QStringLiteral("kept.png"), QStringLiteral("notes.txt")}) {
        QFile file(out.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    canvas->doc->setCanvasSize(canvasSize.width(), canvasSize.height());
    question.answer = out.filePath(chosen);
    auto dialog = openExport();
    click(*dialog, "pushButtonOK");

    QMessageBox *box = shownWarning();
    QVERIFY(box);
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QVERIFY2(box->text().contains(shownName), qPrintable(box->text()));
    // Window modal blocks the window it belongs to without stopping the test's own code, which
    // goes on checking while the box is open.
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    QCOMPARE(contents(out.filePath(QStringLiteral("kept.png"))), before);
    QCOMPARE(contents(out.filePath(QStringLiteral("notes.txt"))), before);
    // Still just the two files made above: a failed export leaves no partial or temporary file.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 2);
    box->close();
}

// --- Gradient mesh ---

void TestDialogs::meshOkAndCancel_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("shownRows");
    QTest::addColumn<int>("shownColumns");
    QTest::newRow("ok") << "pushButtonOK" << "7" << "12" << int(QDialog::Accepted) << 7 << 12;
    // Cancel changes the result only. The typed 3 and 4 stay in the fields; they do not fall back
    // to 2.
    QTest::newRow("cancel") << "pushButtonCancel" << "3" << "4" << int(QDialog::Rejected) << 3 << 4;
}

void TestDialogs::meshOkAndCancel()
{
    QFETCH(QString, button);
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    QFETCH(int, result);
    QFETCH(int, shownRows);
    QFETCH(int, shownColumns);
    MeshPara dialog(owner.get());
    dialog.setController(&canvas->c);
    QCOMPARE(control<QSpinBox>(dialog, "spinBoxRows")->value(), 2);
    // The columns are in the control named spinBoxCells. Both fields start at 2, a value no row
    // types, so the final check cannot pass by accident.
    QCOMPARE(control<QSpinBox>(dialog, "spinBoxCells")->value(), 2);
    dialog.open();
    type(dialog, "spinBoxRows", rows);
    type(dialog, "spinBoxCells", columns);
    click(dialog, qPrintable(button));
    QCOMPARE(dialog.result(), result);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(control<QSpinBox>(dialog, "spinBoxRows")->value(), shownRows);
    QCOMPARE(control<QSpinBox>(dialog, "spinBoxCells")->value(), shownColumns);
}

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"

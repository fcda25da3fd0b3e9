// Autosave within the process: when a document's copy is written and when
// it goes, how sessions lock each other out, and the recovery dialog of the
// main window. The kill of a real editor is tst_crashrecovery.
#include "app/autosave.h"
#include "app/mainwindow.h"
#include "formats/nativereader.h"
#include "support/fakecanvas.h"

#include <QDir>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Short enough for a test, in the same proportions as the editor's.
constexpr AutosaveTiming kFast{20, 60, 200};

// A change as a command makes it: the undo step first, then the edit.
SShape *drawRect(SDocument *doc, const QRectF &rect)
{
    doc->undoStack->record({doc->currentLayer});
    return doc->currentLayer->addRect(rect);
}

// The shapes of a file's current layer, read back with the editor's reader.
QList<QRectF> shapesIn(const QString &path)
{
    SDocument doc;
    if (!readDocument(doc, path).ok())
        return {};
    QList<QRectF> bounds;
    for (SShape *shape : doc.currentLayer->shapes)
        bounds << shape->outline().boundingRect();
    return bounds;
}

QString textOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The session folders under an autosave root.
QStringList sessionsIn(const QString &root)
{
    return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

QString originOf(const QString &autosaveFile)
{
    QString base = autosaveFile;
    base.chop(4);
    return textOf(base + QStringLiteral(".origin"));
}

} // namespace

class TestAutosave : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void changedDocumentIsWrittenWithItsOrigin();
    void inputAfterTheUndoStepIsWrittenToo();
    void copyGoesWhenSavedOrClosed_data();
    void copyGoesWhenSavedOrClosed();
    void sessionsOfRunningEditorsAreNeverTaken();
    void recoveryDialog_data();
    void recoveryDialog();

private:
    QTemporaryDir dir;
    QString root;
};

void TestAutosave::initTestCase()
{
    QVERIFY(dir.isValid());
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    QCoreApplication::setOrganizationName(QStringLiteral("Halvard Studio"));
    QCoreApplication::setApplicationName(QStringLiteral("Lumetra"));
}

void TestAutosave::init()
{
    root = dir.filePath(QStringLiteral("autosave-%1").arg(QTest::currentTestFunction()));
    if (QTest::currentDataTag())
        root += QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
}

void TestAutosave::changedDocumentIsWrittenWithItsOrigin()
{
    EditingFixture f;
    Autosave autosave(&f.c, root, kFast);
    SDocument *untouched = f.c.newDocument(100, 100);
    f.c.activateDocument(f.doc);
    f.doc->path = dir.filePath(QStringLiteral("drawing.svg"));
    drawRect(f.doc, QRectF(10, 20, 30, 40));
    QTRY_VERIFY(!autosave.fileOf(f.doc).isEmpty() && QFile::exists(autosave.fileOf(f.doc)));
    QCOMPARE(shapesIn(autosave.fileOf(f.doc)), QList<QRectF>{QRectF(10, 20, 30, 40)});
    QCOMPARE(originOf(autosave.fileOf(f.doc)), f.doc->path);
    QVERIFY(autosave.fileOf(f.doc).startsWith(autosave.sessionFolder() + QLatin1Char('/')));
    // A document without changes has no copy.
    QVERIFY(autosave.fileOf(untouched).isEmpty());
    // The user's own file is not touched.
    QVERIFY(!QFile::exists(f.doc->path));
}

void TestAutosave::inputAfterTheUndoStepIsWrittenToo()
{
    // A drag records its undo step when it starts and moves the shape
    // after; its release is what says the document changed again.
    EditingFixture f;
    Autosave autosave(&f.c, root, kFast);
    SShape *rect = drawRect(f.doc, QRectF(10, 20, 30, 40));
    QTRY_VERIFY(QFile::exists(autosave.fileOf(f.doc)));
    const QString first = textOf(autosave.fileOf(f.doc));
    rect->matrix.m[3][0] += 100;
    QObject target;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &release);
    QTRY_COMPARE(shapesIn(autosave.fileOf(f.doc)), QList<QRectF>{QRectF(110, 20, 30, 40)});
    QVERIFY(textOf(autosave.fileOf(f.doc)) != first);
}

void TestAutosave::copyGoesWhenSavedOrClosed_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("saved") << true;
    QTest::newRow("closed without saving") << false;
}

void TestAutosave::copyGoesWhenSavedOrClosed()
{
    QFETCH(bool, save);
    EditingFixture f;
    Autosave autosave(&f.c, root, kFast);
    drawRect(f.doc, QRectF(10, 20, 30, 40));
    QTRY_VERIFY(QFile::exists(autosave.fileOf(f.doc)));
    const QString copy = autosave.fileOf(f.doc);
    if (save)
        QVERIFY(f.c.saveDocument(f.doc, dir.filePath(QStringLiteral("saved.svg"))).ok());
    else
        f.c.closeDocument(f.doc);
    QTRY_VERIFY(!QFile::exists(copy));
    QVERIFY(!QFile::exists(originOf(copy)));
    // The session itself stays until the editor ends.
    QVERIFY(QDir(autosave.sessionFolder()).exists());
    autosave.endSession();
    QVERIFY(sessionsIn(root).isEmpty());
    QVERIFY(QDir(root).entryList(QDir::Files).isEmpty()); // nor its lock
}

void TestAutosave::sessionsOfRunningEditorsAreNeverTaken()
{
    EditingFixture first;
    auto firstAutosave = std::make_unique<Autosave>(&first.c, root, kFast);
    first.doc->path = QStringLiteral("/drawings/first.svg");
    drawRect(first.doc, QRectF(1, 2, 3, 4));
    QTRY_VERIFY(QFile::exists(firstAutosave->fileOf(first.doc)));

    EditingFixture second;
    Autosave secondAutosave(&second.c, root, kFast);
    QVERIFY(secondAutosave.claimAbandoned().isEmpty());
    // However old its lock, a live editor keeps its session.
    QFile lockFile(firstAutosave->sessionFolder() + QStringLiteral(".lock"));
    QVERIFY(lockFile.open(QIODevice::ReadWrite));
    QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    lockFile.close();
    QVERIFY(secondAutosave.claimAbandoned().isEmpty());

    // Gone without ending its session, as after a crash.
    const QString firstSession = firstAutosave->sessionFolder();
    firstAutosave.reset();
    const QList<AbandonedDocument> found = secondAutosave.claimAbandoned();
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].originalPath, QStringLiteral("/drawings/first.svg"));
    QCOMPARE(shapesIn(found[0].file), QList<QRectF>{QRectF(1, 2, 3, 4)});
    // Claimed: a third editor starting now does not see it.
    EditingFixture third;
    Autosave thirdAutosave(&third.c, root, kFast);
    QVERIFY(thirdAutosave.claimAbandoned().isEmpty());

    // Released unforgotten, it is offered again; forgotten, it goes.
    secondAutosave.releaseClaimed();
    QCOMPARE(thirdAutosave.claimAbandoned().size(), 1);
    thirdAutosave.forgetAbandoned(found[0]);
    thirdAutosave.releaseClaimed();
    QVERIFY(!QDir(firstSession).exists());
    QCOMPARE(sessionsIn(root).size(), 2); // the two running editors'
}

void TestAutosave::recoveryDialog_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("documentsOpen");
    QTest::addColumn<int>("offeredAgain");
    QTest::newRow("recover") << QStringLiteral("Recover") << 2 << 0;
    QTest::newRow("discard") << QStringLiteral("Discard") << 1 << 0;
    QTest::newRow("not now") << QStringLiteral("Not Now") << 1 << 2;
}

void TestAutosave::recoveryDialog()
{
    QFETCH(QString, answer);
    QFETCH(int, documentsOpen);
    QFETCH(int, offeredAgain);
    const QString saved = dir.filePath(QStringLiteral("kept.svg"));
    {
        // A run that ends without ending its session: a file with unsaved
        // changes and an untitled drawing.
        EditingFixture crashed;
        Autosave autosave(&crashed.c, root, kFast);
        crashed.doc->path = saved;
        drawRect(crashed.doc, QRectF(10, 10, 20, 20));
        SDocument *untitled = crashed.c.newDocument(300, 200);
        drawRect(untitled, QRectF(50, 50, 5, 5));
        autosave.saveNow();
    }

    MainWindow window;
    window.quitApplication = [] {};
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (window.canvasController()->documents().empty())
        window.canvasController()->newDocument(640, 480); // the blank start-up document
    Autosave autosave(window.canvasController(), root, kFast);
    QTimer::singleShot(0, &window, [&] {
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = window.findChild<QMessageBox *>()) != nullptr && box->isVisible());
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Recover"));
        QVERIFY(box->informativeText().contains(QDir::toNativeSeparators(saved)));
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == answer)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    });
    window.offerRecovery(autosave);

    CanvasController *c = window.canvasController();
    QCOMPARE(int(c->documents().size()), documentsOpen);
    if (answer == QLatin1String("Recover")) {
        // In place of the blank document, oldest first, under their own names.
        const SDocument *file = c->documents()[0].get();
        const SDocument *untitled = c->documents()[1].get();
        QCOMPARE(file->path, saved);
        QVERIFY(file->modified && untitled->modified);
        QCOMPARE(untitled->displayName(), QStringLiteral("Untitled"));
        QCOMPARE(file->currentLayer->shapes.count, 1);
        // Now kept by this run's autosave.
        QCOMPARE(shapesIn(autosave.fileOf(file)), QList<QRectF>{QRectF(10, 10, 20, 20)});
        QCOMPARE(originOf(autosave.fileOf(untitled)), QString());
        QVERIFY(!QFile::exists(saved));
    }
    EditingFixture next;
    Autosave nextAutosave(&next.c, root, kFast);
    QCOMPARE(int(nextAutosave.claimAbandoned().size()), offeredAgain);
}

QTEST_MAIN(TestAutosave)
#include "tst_autosave.moc"

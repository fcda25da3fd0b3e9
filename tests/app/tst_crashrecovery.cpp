// The real editor killed after a change and started again, driven from
// outside with X input (xdotool) as a user would: draw a rectangle in a
// file's window, wait for its autosave, SIGKILL, restart, accept the
// recovery offer, save, quit. Each run has a home and data folder of its own.
#include "formats/nativereader.h"
#include "formats/nativewriter.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <optional>

namespace {

// Runs xdotool and gives its output, or nothing when it failed or did not
// finish in time.
std::optional<QString> xdotool(const QStringList &arguments, int timeoutMs = 60000)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("xdotool %s: %s", qPrintable(arguments.join(QLatin1Char(' '))), process.readAllStandardError().constData());
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The first visible top-level window whose title matches, waiting for it.
// xdotool gives up with an X error when a window it is looking at goes
// away meanwhile (a starting editor makes and drops some): it searches
// again, within a minute in all.
QString waitForWindow(const QString &titlePattern)
{
    QDeadlineTimer deadline(60000);
    do {
        const std::optional<QString> found =
            xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), titlePattern},
                    int(std::max<qint64>(deadline.remainingTime(), 1)));
        if (found && !found->isEmpty())
            return found->section(QLatin1Char('\n'), 0, 0);
        QTest::qWait(100);
    } while (!deadline.hasExpired());
    return QString();
}

// The window's geometry on the screen.
QRect geometryOf(const QString &window)
{
    const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}).value_or(QString());
    QMap<QString, int> values;
    for (const QString &line : shell.split(QLatin1Char('\n')))
        values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")), values.value(QStringLiteral("WIDTH")),
                 values.value(QStringLiteral("HEIGHT")));
}

// Gives the window the keyboard and types. A window just mapped may refuse
// the focus for a moment, so that is tried for a while.
bool focusAndType(const QString &window, const QString &keys)
{
    bool focused = false;
    for (int attempt = 0; attempt < 40 && !focused; ++attempt) {
        focused = xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, 5000).has_value();
        if (!focused)
            QTest::qWait(250);
    }
    return focused && xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50"), keys}).has_value();
}

// A left drag on the screen, in small steps so the editor sees a drag.
bool drag(const QPoint &from, const QPoint &to)
{
    QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                          QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int step = 1; step <= 5; ++step) {
        const QPoint at = from + (to - from) * step / 5;
        arguments << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove")
                  << QString::number(at.x()) << QString::number(at.y());
    }
    arguments << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mouseup") << QStringLiteral("1");
    return xdotool(arguments).has_value();
}

// The drawn shapes of a file: those of the layers above the page.
int shapesIn(const QString &path)
{
    SDocument doc;
    readDocument(doc, path);
    int count = 0;
    for (SLayer *layer : doc.layers) {
        if (layer != doc.backgroundLayer)
            count += layer->shapes.count;
    }
    return count;
}

QStringList autosavesUnder(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QLatin1String("/autosave/")))
            found << path;
    }
    return found;
}

} // namespace

class TestCrashRecovery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void killedEditorOffersItsDrawingBack();

private:
    void startEditor(QProcess &editor, const QStringList &files);

    QTemporaryDir dir;
};

void TestCrashRecovery::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
             "xdotool drives the editor: it is one of the test packages");
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "the editor needs an X display (scripts/test.sh runs Xvfb)");
}

void TestCrashRecovery::startEditor(QProcess &editor, const QStringList &files)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = dir.filePath(QString::fromLatin1(name).toLower());
        QDir().mkpath(folder);
        env.insert(QString::fromLatin1(name), folder);
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // A killed process leaves its allocations behind by design.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("halt_on_error=1:abort_on_error=1:detect_leaks=0"));
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    editor.start(QStringLiteral(LUMETRA_EDITOR), files);
    QVERIFY(editor.waitForStarted());
}

void TestCrashRecovery::killedEditorOffersItsDrawingBack()
{
    const QString drawing = dir.filePath(QStringLiteral("drawing.svg"));
    {
        SDocument blank;
        blank.setCanvasSize(640, 480);
        QVERIFY(writeDocument(blank, drawing).ok());
    }
    const QString data = dir.filePath(QStringLiteral("xdg_data_home"));

    QProcess first;
    startEditor(first, {drawing});
    const QString window = waitForWindow(QStringLiteral("^drawing\\.svg"));
    QVERIFY2(!window.isEmpty(), "the editor's window did not appear");
    // A loaded machine may still be laying the window out when it first
    // shows: the drawing is tried again until the title marks the change.
    bool drawn = false;
    for (int attempt = 0; attempt < 3 && !drawn; ++attempt) {
        QTest::qWait(1000);
        const QRect frame = geometryOf(window);
        QVERIFY(frame.width() > 300 && frame.height() > 300);
        QVERIFY(focusAndType(window, QStringLiteral("m"))); // the rectangle tool
        const QPoint centre = frame.center();
        QVERIFY(drag(centre - QPoint(60, 40), centre + QPoint(60, 40)));
        for (int poll = 0; poll < 40 && !drawn; ++poll) {
            drawn = !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                              QStringLiteral("^drawing\\.svg\\*")}, 5000)
                         .value_or(QString())
                         .isEmpty();
            if (!drawn)
                QTest::qWait(250);
        }
    }
    QVERIFY2(drawn, "the drag drew nothing");

    // The rectangle reaches the autosave with nothing saved by the user.
    QTRY_VERIFY_WITH_TIMEOUT(autosavesUnder(data).size() == 1 && shapesIn(autosavesUnder(data).first()) == 1, 30000);
    QCOMPARE(shapesIn(drawing), 0);
    first.kill();
    QVERIFY(first.waitForFinished());

    QProcess second;
    startEditor(second, {});
    const QString offer = waitForWindow(QStringLiteral("^Recover Documents$"));
    QVERIFY2(!offer.isEmpty(), "no recovery offer after the kill");
    QVERIFY(focusAndType(offer, QStringLiteral("Return"))); // Recover is the default
    // Recovered under its own name, modified, and saved there with Ctrl+S.
    const QString recovered = waitForWindow(QStringLiteral("^drawing\\.svg\\*"));
    QVERIFY2(!recovered.isEmpty(), "the recovered drawing is not shown as drawing.svg, modified");
    QVERIFY(focusAndType(recovered, QStringLiteral("ctrl+s")));
    QTRY_COMPARE_WITH_TIMEOUT(shapesIn(drawing), 1, 30000);

    // A normal quit leaves no autosave behind.
    QVERIFY(focusAndType(recovered, QStringLiteral("ctrl+q")));
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(autosavesUnder(data), QStringList());
    QDirIterator sessions(data, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (sessions.hasNext()) {
        const QString folder = sessions.next();
        QVERIFY2(!folder.contains(QLatin1String("/autosave/")), qPrintable(folder + QStringLiteral(" was left")));
    }
}

QTEST_MAIN(TestCrashRecovery)
#include "tst_crashrecovery.moc"

// lumetra-cli as a script sees it: exit codes, standard output and errors,
// and the files it writes.
#include "formats/gzipbytes.h"
#include "formats/nativereader.h"
#include "formats/nativewriter.h"
#include "geometry/pathdata.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built lumetra-cli as a separate process and judges it from outside, by exit code,
// output streams and written files. Data tables feed run() and pathOperations(), which put the
// input files into one shared temporary folder before they start the process. Results of pathop
// are parsed back and compared by bounds and area, and large conversions are compared with what
// this process writes for the same drawing. Because rows share the folder, outputs that a later
// row could mistake for its own are removed.
class TestCli : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void run_data();
    void run();
    void convertWritesWhatOpenAndSaveWrite_data();
    void convertWritesWhatOpenAndSaveWrite();
    void pathOperations_data();
    void pathOperations();
    void numbersReadAlikeInEveryLocale();

private:
    // One folder for the whole run, deleted with the test object. A file stays from row to row
    // until something overwrites or removes it.
    QTemporaryDir dir;
};

void TestCli::run_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input"); // written to input.txt in the working folder
    // The rows fix what the codes mean to a script: 0 for success, 1 for wrong arguments, 2 for
    // input that cannot be read or is refused, 3 for output that cannot be written.
    QTest::addColumn<int>("exitCode");
    // An empty value means that standard output is not compared, not that it must be empty.
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("errPart");

    QTest::newRow("help") << QStringList{"--help"} << QByteArray() << 0 << QByteArray() << QByteArray();
    QTest::newRow("version") << QStringList{"--version"} << QByteArray() << 0 << QByteArray("lumetra-cli " LUMETRA_VERSION "\n")
                             << QByteArray();
    QTest::newRow("no arguments") << QStringList{} << QByteArray() << 1 << QByteArray() << QByteArray();
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << QByteArray() << 1 << QByteArray()
                                     << QByteArray("unknown command");
    QTest::newRow("pathdata without a file") << QStringList{"pathdata", "normalize"} << QByteArray() << 1
                                             << QByteArray() << QByteArray("usage:");
    // Relative commands become absolute ones: from 10,20 h100 reaches 110,20, v50 reaches 110,70
    // and h-100 reaches 10,70. The z adds a line back to 10,20 before the Z.
    QTest::newRow("normalize")
        << QStringList{"pathdata", "normalize", "input.txt"} << QByteArray("m10 20 h100 v50 h-100 z") << 0
        << QByteArray("M10,20 L110,20 L110,70 L10,70 L10,20 Z\n") << QByteArray();
    // What was read before the X is still printed, trailing space included, so a script must look
    // at the exit code and not just at the output.
    QTest::newRow("normalize stops at an unknown letter")
        << QStringList{"pathdata", "normalize", "input.txt"} << QByteArray("M0 0 L5 5 X 1 1") << 2
        << QByteArray("M0,0 L5,5 \n") << QByteArray("unsupported");
    QTest::newRow("missing file") << QStringList{"pathdata", "normalize", "no-such-file.txt"} << QByteArray() << 2
                                  << QByteArray() << QByteArray("cannot read no-such-file.txt");

    // The numbers return in run(): the rectangle at 1,2 sized 10 x 5 has its far corner at 11,7,
    // and the red fill is expected in the JSON of info.
    const QByteArray plain("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\">"
                           "<rect x=\"1\" y=\"2\" width=\"10\" height=\"5\" fill=\"#ff0000\"/></svg>");
    QTest::newRow("convert") << QStringList{"convert", "input.txt", "-o", "out.svg"} << plain << 0 << QByteArray()
                             << QByteArray();
    QTest::newRow("convert without -o") << QStringList{"convert", "input.txt"} << plain << 1 << QByteArray()
                                        << QByteArray("usage:");
    QTest::newRow("convert what is not SVG") << QStringList{"convert", "input.txt", "-o", "out.svg"}
                                             << QByteArray("just text") << 2 << QByteArray() << QByteArray("not an SVG");
    QTest::newRow("convert a malformed file")
        << QStringList{"convert", "input.txt", "-o", "out.svg"} << plain.left(60) << 2 << QByteArray()
        << QByteArray("malformed at line 1");
    // The name is still input.txt, so nothing but the content tells that the file is compressed.
    QTest::newRow("convert compressed SVG") << QStringList{"convert", "input.txt", "-o", "out.svg"}
                                            << deflateGzip(plain) << 0 << QByteArray() << QByteArray();
    // A gzip stream ends in an 8-byte trailer of checksum and length. Dropping 6 bytes leaves the
    // packed data whole and cuts just the trailer, which must still count as a failure.
    QTest::newRow("convert cut-off compressed SVG")
        << QStringList{"convert", "input.txt", "-o", "out.svg"} << deflateGzip(plain).chopped(6) << 2 << QByteArray()
        << QByteArray("compressed data ends early");
    QTest::newRow("convert to a folder that does not exist")
        << QStringList{"convert", "input.txt", "-o", "no/such/folder/out.svg"} << plain << 3 << QByteArray()
        << QByteArray("cannot write");
    // 500000 x 500000 is 250000000000 pixels, far above the bound and also more than a 32-bit
    // integer holds. The file itself is tiny and well formed, so the refusal has to come from the
    // size.
    QTest::newRow("export a picture beyond the pixel bound")
        << QStringList{"export", "input.txt", "-o", "out.png"}
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"500000\" height=\"500000\"/>")
        << 2 << QByteArray() << QByteArray("an export may have at most 268435456 pixels");
    QTest::newRow("info") << QStringList{"info", "input.txt"} << plain << 0 << QByteArray() << QByteArray();
    QTest::newRow("info of a missing file") << QStringList{"info", "missing.svg"} << plain << 2 << QByteArray()
                                            << QByteArray("could not be opened");
}

// Does the checks common to all rows first, then looks at the first argument for those that belong
// to convert or info. A failed check returns at once, so the later ones may rely on the earlier.
void TestCli::run()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, errPart);
    QVERIFY(dir.isValid());
    // Written for each row, even one that never names it. WriteOnly truncates, so nothing of a
    // longer earlier input is left behind.
    QFile file(dir.filePath("input.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(input);
    // Closing flushes the buffer; without it the process could find the file empty or cut short.
    file.close();

    QProcess cli;
    cli.setWorkingDirectory(dir.path());
    cli.start(QStringLiteral(LUMETRA_CLI), args);
    QVERIFY(cli.waitForFinished(30000));
    const QByteArray stdOut = cli.readAllStandardOutput(), stdErr = cli.readAllStandardError();
    // Comes before the exit code, which means nothing after a crash.
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), exitCode);
    if (!out.isEmpty())
        QCOMPARE(stdOut, out);
    // An empty errPart is contained in any text, so such a row checks nothing here. For a
    // successful run the next check is stricter and wants no error output at all.
    QVERIFY2(stdErr.contains(errPart), stdErr.constData());
    if (exitCode == 0)
        QVERIFY2(stdErr.isEmpty(), stdErr.constData());

    const QString outputPath = dir.filePath(QStringLiteral("out.svg"));
    // value(0) gives an empty string for the row without arguments, where args[0] would be out of
    // range.
    if (args.value(0) == QLatin1String("convert")) {
        // Written only on success, and then a native file of the drawing.
        QFile converted(outputPath);
        // Works both ways: success must leave the file and failure must not, so a half-written
        // drawing after an error is caught as well.
        QCOMPARE(converted.exists(), exitCode == 0);
        if (exitCode == 0) {
            QVERIFY(converted.open(QIODevice::ReadOnly));
            const QByteArray text = converted.readAll();
            QVERIFY(text.contains("<desc Lumetra=\"yes\""));
            // The rectangle comes back as a path: 1 + 10 = 11 and 2 + 5 = 7 give the corners, and
            // the outline returns to 1,2 before it closes.
            QVERIFY(text.contains("d=\"M1,2 L11,2 L11,7 L1,7 L1,2 Z\""));
        }
        // Otherwise the next convert row that expects a failure would find this file and fail the
        // existence check.
        converted.remove();
    }
    if (args.value(0) == QLatin1String("info") && exitCode == 0) {
        const QJsonObject info = QJsonDocument::fromJson(stdOut).object();
        QCOMPARE(info.value(QStringLiteral("width")).toDouble(), 40.0);
        const QJsonArray layers = info.value(QStringLiteral("layers")).toArray();
        QCOMPARE(layers.size(), 1);
        const QJsonObject shape = layers[0].toObject().value(QStringLiteral("shapes")).toArray()[0].toObject();
        QCOMPARE(shape.value(QStringLiteral("kind")).toString(), QStringLiteral("path"));
        // The colour is written with alpha in front, so the opaque #ff0000 of the input reads
        // #ffff0000.
        QCOMPARE(shape.value(QStringLiteral("fill")).toObject().value(QStringLiteral("color")).toString(),
                 QStringLiteral("#ffff0000"));
        // Bounds are x, y, width and height, not two corners, which would give 1, 2, 11, 7. The
        // parentheses keep the macro from splitting the braces at their commas.
        QCOMPARE(shape.value(QStringLiteral("bounds")).toArray(), (QJsonArray{1, 2, 10, 5}));
    }
}

void TestCli::convertWritesWhatOpenAndSaveWrite_data()
{
    QTest::addColumn<QString>("path");
    // Real drawings: thousands of shapes (several blocks written as they
    // are made), text as glyphs, an embedded bitmap, sibling selectors.
    const QString rsvg = QStringLiteral("/usr/libexec/installed-tests/RSVG/fixtures/reftests/svg1.1/");
    for (const QString &path : {QStringLiteral("/usr/share/openclipart/svg/plants/bamboo_01.svg"),
                                QStringLiteral("/usr/share/openclipart/svg/unsorted/principessa_bn.svg"),
                                rsvg + QStringLiteral("coords-trans-01-b.svg"),
                                rsvg + QStringLiteral("coords-viewattr-02-b.svg"),
                                rsvg + QStringLiteral("styling-css-03-b.svg")}) {
        if (QFile::exists(path)) // the package that ships it is installed
            QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
    }
}

// lumetra-cli writes a plain file's shapes on one thread as another makes
// them; the oracle is the file opened whole and saved, in this process.
void TestCli::convertWritesWhatOpenAndSaveWrite()
{
    QFETCH(QString, path);
    QProcess cli;
    // The input path is absolute and the output lies in the test folder, so this run needs no
    // working directory.
    cli.start(QStringLiteral(LUMETRA_CLI), {QStringLiteral("convert"), path, QStringLiteral("-o"), dir.filePath("real.svg")});
    QVERIFY(cli.waitForFinished(120000));
    QCOMPARE(cli.exitCode(), 0);
    QFile converted(dir.filePath("real.svg"));
    QVERIFY(converted.open(QIODevice::ReadOnly));

    SDocument doc;
    QVERIFY(readDocument(doc, path).ok());
    // Bitmaps are named by their place in the process's image store.
    static const QRegularExpression imageName(QStringLiteral("((?:shapeImage|patternImage)[A-Za-z0-9]*)_[A-Za-z0-9]*\""));
    auto unnamed = [](const QByteArray &text) {
        return QString::fromUtf8(text).replace(imageName, QStringLiteral("\\1_\"")).toUtf8();
    };
    // Apart from those names the two files must agree byte for byte, including the order of
    // shapes, which two threads could otherwise upset.
    QCOMPARE(unnamed(converted.readAll()), unnamed(documentBytes(doc)));
}

namespace {

// The area a path encloses (even-odd), from its polygons.
double area(const QPainterPath &path)
{
    double total = 0;
    for (const QPolygonF &polygon : path.toFillPolygons()) {
        double twice = 0;
        for (int i = 0; i < polygon.size(); ++i) {
            // The remainder joins the last point to the first. If the polygon already repeats its
            // first point, that extra step adds 0.
            const QPointF &a = polygon[i], &b = polygon[(i + 1) % polygon.size()];
            twice += a.x() * b.y() - b.x() * a.y();
        }
        total += std::fabs(twice) / 2;
    }
    return total;
}

} // namespace

void TestCli::pathOperations_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QRectF>("bounds");
    // Bounds alone do not prove a result: a minus b has the same bounds as a itself, and only the
    // area, 75 instead of 100, shows that the corner is gone.
    QTest::addColumn<double>("area");
    QTest::addColumn<QByteArray>("errPart");

    // a.txt and b.txt: two 10 x 10 squares overlapping by 5 x 5; line.txt: a
    // horizontal line 10 long.
    QTest::newRow("union") << QStringList{"pathop", "union", "a.txt", "b.txt"} << 0 << QRectF(0, 0, 15, 15) << 175.0
                           << QByteArray();
    QTest::newRow("subtract") << QStringList{"pathop", "subtract", "a.txt", "b.txt"} << 0 << QRectF(0, 0, 10, 10)
                              << 75.0 << QByteArray();
    QTest::newRow("intersect into a file") << QStringList{"pathop", "intersect", "a.txt", "b.txt", "-o", "out.txt"}
                                           << 0 << QRectF(5, 5, 5, 5) << 25.0 << QByteArray();
    // The same squares at page coordinates, 50 times as large.
    QTest::newRow("union at page coordinates, timed")
        << QStringList{"pathop", "union", "pa.txt", "pb.txt", "--timing"} << 0 << QRectF(100, 100, 750, 600)
        << 350000.0 << QByteArray("op_s=");
    QTest::newRow("outline, butt") << QStringList{"pathop", "outline", "line.txt", "--width", "2"} << 0
                                   << QRectF(0, -1, 10, 2) << 20.0 << QByteArray();
    // Square caps add half the width at both ends: the outline runs from -1 to 11, and 12 x 2
    // gives 24 where butt ends give 20.
    QTest::newRow("outline, square caps")
        << QStringList{"pathop", "outline", "line.txt", "--width", "2", "--cap", "square", "--join", "bevel"} << 0
        << QRectF(-1, -1, 12, 2) << 24.0 << QByteArray();
    QTest::newRow("outline without a width") << QStringList{"pathop", "outline", "line.txt"} << 1 << QRectF() << 0.0
                                             << QByteArray("--width");
    // The whole argument must be a number; reading the leading 2 and dropping the x would hide a
    // typing error.
    QTest::newRow("a width that is no number") << QStringList{"pathop", "outline", "line.txt", "--width", "2x"} << 1
                                               << QRectF() << 0.0 << QByteArray("positive number");
    QTest::newRow("unknown operation") << QStringList{"pathop", "xor", "a.txt", "b.txt"} << 1 << QRectF() << 0.0
                                       << QByteArray("unknown operation");
    QTest::newRow("one path for union") << QStringList{"pathop", "union", "a.txt"} << 1 << QRectF() << 0.0
                                        << QByteArray("two paths");
    QTest::newRow("missing file") << QStringList{"pathop", "union", "a.txt", "none.txt"} << 2 << QRectF() << 0.0
                                  << QByteArray("cannot read none.txt");
    QTest::newRow("path data with an unknown letter") << QStringList{"pathop", "union", "a.txt", "bad.txt"} << 2 << QRectF()
                                           << 0.0 << QByteArray("unsupported");
    QTest::newRow("unwritable output") << QStringList{"pathop", "union", "a.txt", "b.txt", "-o", "no/dir/out.txt"}
                                       << 3 << QRectF() << 0.0 << QByteArray("cannot write");
}

void TestCli::pathOperations()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QRectF, bounds);
    QFETCH(double, area);
    QFETCH(QByteArray, errPart);
    const QList<std::pair<const char *, QByteArray>> inputs{{"a.txt", "M0,0 L10,0 L10,10 L0,10 Z"},
                                                           {"b.txt", "M5,5 L15,5 L15,15 L5,15 Z"},
                                                           {"pa.txt", "M100,100 L600,100 L600,500 L100,500 Z"},
                                                           {"pb.txt", "M350,300 L850,300 L850,700 L350,700 Z"},
                                                           {"line.txt", "M0,0 L10,0"},
                                                           {"bad.txt", "M0 0 L5 5 X 1 1"}};
    for (const auto &[name, text] : inputs) {
        // The file object ends with each turn of the loop, which closes and flushes it before the
        // process starts.
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // An earlier row may have left a result here, and a run that wrote nothing would then seem to
    // have worked.
    QFile::remove(dir.filePath(QStringLiteral("out.txt")));

    QProcess cli;
    cli.setWorkingDirectory(dir.path());
    cli.start(QStringLiteral(LUMETRA_CLI), args);
    QVERIFY(cli.waitForFinished(30000));
    QByteArray result = cli.readAllStandardOutput();
    const QByteArray stdErr = cli.readAllStandardError();
    QCOMPARE(cli.exitCode(), exitCode);
    QVERIFY2(stdErr.contains(errPart), stdErr.constData());
    // Rows that expect an error carry an empty rectangle and 0.0 only to fill their columns; those
    // values are never compared.
    if (exitCode != 0)
        return;
    if (args.contains(QStringLiteral("-o"))) {
        QVERIFY(result.isEmpty());
        QFile written(dir.filePath(QStringLiteral("out.txt")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        result = written.readAll();
    }
    QPainterPath path;
    QVERIFY(parsePathData(result.toStdString(), path));
    QCOMPARE(path.boundingRect(), bounds);
    // The fetched column named area hides the function, hence the leading colons.
    QVERIFY2(std::fabs(::area(path) - area) < 0.01, qPrintable(QString::number(::area(path))));
}

void TestCli::numbersReadAlikeInEveryLocale()
{
    // Qt gives the process the desktop's locale; a decimal comma there must
    // not turn "2.5" away.
    if (qEnvironmentVariableIsEmpty("LOCPATH"))
        QSKIP("no German locale here (the ctest run compiles one)");
    QFile line(dir.filePath(QStringLiteral("line.txt")));
    QVERIFY(line.open(QIODevice::WriteOnly));
    line.write("M0,0 L10,0");
    line.close();
    QProcess cli;
    // setProcessEnvironment() replaces the whole environment, so the copy is needed to pass on
    // LOCPATH, without which the German locale would not be found.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LANG and the single LC_ variables, whatever the desktop has set.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    cli.setProcessEnvironment(environment);
    cli.setWorkingDirectory(dir.path());
    cli.start(QStringLiteral(LUMETRA_CLI), {"pathop", "outline", "line.txt", "--width", "2.5", "--miter-limit", "1.5"});
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    QPainterPath path;
    QVERIFY(parsePathData(cli.readAllStandardOutput().toStdString(), path));
    // A width of 2.5 puts 1.25 on either side of the line. Reading stopped at the point would give
    // 2, and so -1 and 2 here. The miter limit has no corner to act on, so it is tested just by
    // being accepted.
    QCOMPARE(path.boundingRect(), QRectF(0, -1.25, 10, 2.5));
}

QTEST_MAIN(TestCli)
#include "tst_cli.moc"

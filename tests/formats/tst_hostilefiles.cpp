// Files made to hurt: each loads tolerantly or fails with a clear report,
// never crashes, and leaves a usable document with finite geometry.
#include "formats/nativereader.h"
#include "formats/nativewriter.h"
#include "support/sampledocument.h"

#include <QtTest>

#include <zlib.h>

namespace {

QByteArray nativeHead(const QByteArray &size = "width=\"300\" height=\"200\"")
{
    return "<?xml version=\"1.0\"?>\n<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           + size + ">\n<desc Lumetra=\"yes\" version=\"2.9\" gridStep=\"20\"/>\n";
}

QByteArray nativeShape(const QByteArray &desc, const QByteArray &content)
{
    return nativeHead() + "<g id=\"Layer0\"><g id=\"Shape1\"><desc " + desc + "/>" + content + "</g></g></svg>\n";
}

// A PNG whose header claims a size no one should allocate.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    auto chunk = [](const QByteArray &type, const QByteArray &data) {
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        s << quint32(data.size());
        out += type + data;
        const QByteArray crcInput = type + data;
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(crcInput.constData()), uInt(crcInput.size())));
        QDataStream t(&out, QIODevice::Append);
        t << crc;
        return out;
    };
    QByteArray header;
    QDataStream h(&header, QIODevice::WriteOnly);
    h << width << height << quint8(8) << quint8(6) << quint8(0) << quint8(0) << quint8(0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(16, '\0'))
        + chunk("IEND", QByteArray());
}

QByteArray entityBomb()
{
    QByteArray dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a0 \"lol\">\n";
    for (int i = 1; i < 12; ++i)
        dtd += QStringLiteral("<!ENTITY a%1 \"&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;\">\n").arg(i).arg(i - 1).toLatin1();
    return dtd + "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&a11;</text></svg>\n";
}

QByteArray deepNesting(int depth, bool native)
{
    QByteArray file = native ? nativeHead() + "<g id=\"Layer0\">" : QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\">");
    for (int i = 0; i < depth; ++i)
        file += "<g>";
    file += "<rect width=\"5\" height=\"5\"/>";
    for (int i = 0; i < depth; ++i)
        file += "</g>";
    return file + (native ? "</g></svg>" : "</svg>");
}

QByteArray millionSegments()
{
    QByteArray d = "M0 0";
    d.reserve(12'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        d += (i % 2 ? " L" : " l") + QByteArray::number(i % 977) + ' ' + QByteArray::number(i % 613);
    return nativeShape("type=\"0\" transform=\"matrix(1,0,0,1,0,0)\"", "<path d=\"" + d + "\"/>");
}

QByteArray plain(const QByteArray &content)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"100\" height=\"100\">"
        + content + "</svg>";
}

// Ten uses of ten uses of ... of an empty group: a billion elements once
// expanded.
QByteArray useBomb()
{
    QByteArray defs = "<defs><g id=\"u0\"/>";
    for (int level = 1; level <= 9; ++level) {
        defs += "<g id=\"u" + QByteArray::number(level) + "\">";
        for (int i = 0; i < 10; ++i)
            defs += "<use xlink:href=\"#u" + QByteArray::number(level - 1) + "\"/>";
        defs += "</g>";
    }
    return plain(defs + "</defs><use xlink:href=\"#u9\"/><rect width=\"5\" height=\"5\"/>");
}

bool allFinite(const SDocument &doc)
{
    for (const SLayer *layer : doc.layers) {
        for (const SShape *s : layer->shapes) {
            const QRectF box = s->outline().boundingRect();
            if (!std::isfinite(box.x()) || !std::isfinite(box.width()) || !std::isfinite(box.height()))
                return false;
            for (const auto &row : s->matrix.m) {
                for (float v : row) {
                    if (!std::isfinite(v))
                        return false;
                }
            }
        }
    }
    return std::isfinite(doc.width) && std::isfinite(doc.height) && doc.width > 0 && doc.height > 0;
}

} // namespace

class TestHostileFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsSafely_data();
    void loadsSafely();
};

void TestHostileFiles::loadsSafely_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<int>>("statuses"); // what the report may say
    QTest::addColumn<int>("shapes");          // -1: any number

    const QList<int> opened{ReadReport::Opened};
    const QList<int> malformed{ReadReport::Malformed};
    const QList<int> notSvg{ReadReport::NotSvg};

    SDocument sample;
    buildSampleDocument(sample);
    const QByteArray whole = documentText(sample).toUtf8();
    QTest::newRow("truncated native file") << whole.left(whole.size() / 2) << malformed << -1;
    QTest::newRow("truncated plain file")
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/><circle r=") << malformed
        << 1;
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("binary garbage") << garbage << notSvg << 0;
    QTest::newRow("entity expansion bomb") << entityBomb() << QList<int>{ReadReport::Malformed, ReadReport::NotSvg} << 0;
    QTest::newRow("10,000 nested groups, plain") << deepNesting(10000, false) << malformed << 0;
    QTest::newRow("10,000 nested groups, native") << deepNesting(10000, true) << opened << -1;
    QTest::newRow("NaN and infinite canvas") << nativeHead("width=\"nan\" height=\"inf\"") + "</svg>" << opened << 0;
    QTest::newRow("NaN and overflowing transforms")
        << nativeShape("type=\"0\" transform=\"matrix(nan,0,0,inf,1e999,5)\"", "<path d=\"M0 0 L10 10\"/>") << opened << 1;
    QTest::newRow("singular transform") << nativeShape("type=\"0\" transform=\"matrix(0,0,0,0,5,5)\"",
                                                       "<path d=\"M0 0 L10 10 L0 10 Z\"/>")
                                        << opened << -1;
    QTest::newRow("a million segments") << millionSegments() << opened << 1;
    QTest::newRow("base64 that is not base64")
        << nativeShape("type=\"3\"", "<image id=\"shapeImage1_x\" xlink:href=\"data:image/png;base64,!!not*base64~~\"/>")
        << opened << 1;
    QTest::newRow("PNG claiming 100000 x 100000")
        << nativeShape("type=\"3\"", "<image id=\"shapeImage1_huge\" xlink:href=\"data:image/png;base64,"
                                         + pngClaiming(100000, 100000).toBase64() + "\"/>")
        << opened << 1;
    QTest::newRow("broken mesh text") << nativeShape("type=\"4\" mesh=\"12345678TWVzaDpQYXRoOkN1cnZlOjEsMiwz\"",
                                                     "<path d=\"M0 0 L5 5\"/>")
                                      << opened << -1;
    QTest::newRow("mesh text that is not base64") << nativeShape("type=\"4\" mesh=\"%%%%%%%%%%%%\"", QByteArray())
                                                  << opened << -1;
    QTest::newRow("every attribute missing") << nativeShape(QByteArray(), "<path/><image/><defs><linearGradient/><pattern/></defs>")
                                             << opened << -1;
    QTest::newRow("non-UTF-8 bytes") << nativeHead() + "<g id=\"Layer0\"><g id=\"Shape\xff\xfe\"/></g></svg>" << malformed << -1;
    QTest::newRow("href to a local file, native")
        << nativeShape("type=\"3\"", "<image id=\"shapeImage1_p\" xlink:href=\"file:///etc/passwd\"/>") << opened << 1;
    QTest::newRow("href to a local file, plain")
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                      "<image width=\"9\" height=\"9\" xlink:href=\"/etc/passwd\"/></svg>")
        << opened << 0;
    QTest::newRow("empty file") << QByteArray() << notSvg << 0;
    QTest::newRow("uses expanding to a billion elements") << useBomb() << opened << 0;
    QTest::newRow("a group that uses itself")
        << plain("<g id=\"g\"><rect width=\"5\" height=\"5\"/><use xlink:href=\"#g\" x=\"5\"/></g>") << opened << -1;
    QTest::newRow("gradients that refer to each other")
        << plain("<linearGradient id=\"a\" xlink:href=\"#b\"/><linearGradient id=\"b\" xlink:href=\"#a\"/>"
                 "<rect width=\"5\" height=\"5\" fill=\"url(#a) red\"/>")
        << opened << 1;
    QTest::newRow("scales that overflow a float")
        << plain("<g transform=\"scale(1e300)\"><g transform=\"scale(1e30)\"><g transform=\"scale(1e30)\">"
                 "<rect width=\"1e38\" height=\"5\"/><circle r=\"1e999\"/></g></g></g><rect width=\"5\" height=\"5\"/>")
        << opened << 1;
}

void TestHostileFiles::loadsSafely()
{
    QFETCH(QByteArray, data);
    QFETCH(QList<int>, statuses);
    QFETCH(int, shapes);
    SDocument doc;
    const ReadReport report = readDocumentData(doc, data, QStringLiteral("hostile.svg"));
    QVERIFY2(statuses.contains(report.status), qPrintable(QStringLiteral("%1: %2").arg(report.status).arg(report.message())));
    QVERIFY(!doc.layers.isEmpty());
    if (report.status == ReadReport::NotSvg) {
        QVERIFY(!doc.backgroundLayer); // the document is as it was
    } else {
        QVERIFY(allFinite(doc));
    }
    int count = 0;
    for (const SLayer *layer : doc.layers)
        count += layer->shapes.count;
    if (shapes >= 0)
        QCOMPARE(count, shapes);
    // Whatever was read can be written.
    QVERIFY(!documentText(doc).isEmpty());
}

QTEST_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"

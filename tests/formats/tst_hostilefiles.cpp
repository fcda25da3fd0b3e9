// Files made to hurt: each loads tolerantly or fails with a clear report,
// never crashes, and leaves a usable document with finite geometry.
#include "formats/gzipbytes.h"
#include "formats/nativereader.h"
#include "formats/nativewriter.h"
#include "formats/svg/svgemit.h"
#include "formats/svgvalues.h"
#include "model/imagestore.h"
#include "support/sampledocument.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

#include <functional>

namespace {

// Leaves the svg element open, so each caller has to add the closing tag. `size` goes in
// unchecked, which is how the canvas row gets its "nan" and "inf" into the file. The desc line
// separates these files from the ones plain() builds, which carry none.
QByteArray nativeHead(const QByteArray &size = "width=\"300\" height=\"200\"")
{
    return "<?xml version=\"1.0\"?>\n<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           + size + ">\n<desc Lumetra=\"yes\" version=\"2.9\" gridStep=\"20\"/>\n";
}

// Builds a complete native file of one layer holding one shape. `desc` is raw attribute text and
// `content` raw markup; neither is escaped, so callers must keep quotes balanced unless the
// breakage is the point. An empty `desc` still leaves a desc element, just without attributes.
QByteArray nativeShape(const QByteArray &desc, const QByteArray &content)
{
    return nativeHead() + "<g id=\"Layer0\"><g id=\"Shape1\"><desc " + desc + "/>" + content + "</g></g></svg>\n";
}

// A PNG whose header claims a size no one should allocate.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    // Writes one chunk as PNG lays it out: length, type, data, then a CRC over type and data but
    // not the length. QDataStream is big-endian by default, which is the byte order PNG needs.
    auto chunk = [](const QByteArray &type, const QByteArray &data) {
        QByteArray out;
        QDataStream s(&out, QIODevice::WriteOnly);
        s << quint32(data.size());
        // Appended directly rather than streamed, because QDataStream would put a length of its
        // own before a QByteArray.
        out += type + data;
        const QByteArray crcInput = type + data;
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(crcInput.constData()), uInt(crcInput.size())));
        // Append places the CRC after what is already there; a second WriteOnly stream would begin
        // at the front of the array again.
        QDataStream t(&out, QIODevice::Append);
        t << crc;
        return out;
    };
    QByteArray header;
    QDataStream h(&header, QIODevice::WriteOnly);
    // After the two sizes come bit depth 8, colour type 6 (RGBA), and zero for compression, filter
    // and interlace: the 13 bytes of an IHDR.
    h << width << height << quint8(8) << quint8(6) << quint8(0) << quint8(0) << quint8(0);
    // The checksums are right, so a decoder can't turn the file away for a bad CRC before it meets
    // the claimed size. The sixteen zero bytes in IDAT are not a zlib stream, so there are no
    // pixels to decode.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(16, '\0'))
        + chunk("IEND", QByteArray());
}

// Each entity is ten references to the one before, starting from the three letters of a0. The loop
// ends at a11, so the single reference in the text stands for 10^11 copies, 300 billion
// characters, from a file of about a kilobyte.
QByteArray entityBomb()
{
    QByteArray dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a0 \"lol\">\n";
    for (int i = 1; i < 12; ++i)
        dtd += QStringLiteral("<!ENTITY a%1 \"&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;\">\n").arg(i).arg(i - 1).toLatin1();
    return dtd + "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&a11;</text></svg>\n";
}

// A DTD defining `entity` as `value`, then a plain drawing using it.
QByteArray withEntity(const QByteArray &entity, const QByteArray &value, const QByteArray &body)
{
    // The value is placed between double quotes, so markup passed in it must use single quotes, as
    // the rows carrying a rect do.
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY " + entity + " \"" + value + "\">\n]>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\">" + body + "</svg>\n";
}

// Puts one rectangle inside `depth` open groups. The native form adds the head and a layer group
// around them, so its closing text has one more group to end than the plain form.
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

// Even steps are relative and odd ones absolute, so both commands get parsed while the position
// can't drift: every absolute step resets it, and coordinates stay below 2,000 however many
// segments there are.
QByteArray millionSegments()
{
    QByteArray d = "M0 0";
    // A segment takes at most nine bytes (" l976 612" is one), so a million fit in this
    // reservation and the string never has to grow while it is built.
    d.reserve(12'000'000);
    for (int i = 0; i < 1'000'000; ++i)
        d += (i % 2 ? " L" : " l") + QByteArray::number(i % 977) + ' ' + QByteArray::number(i % 613);
    return nativeShape("type=\"0\" transform=\"matrix(1,0,0,1,0,0)\"", "<path d=\"" + d + "\"/>");
}

// A drawing without the native desc element, on a canvas of 100 by 100. The xlink prefix is
// declared here, so content may use xlink:href without making the XML ill-formed.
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
    // Level 1 uses u0 ten times, level 2 uses level 1 ten times, and so on to u9, which reaches u0
    // 10^9 times. The file itself holds just 91 use elements, nine times ten and the one that sets
    // them off.
    for (int level = 1; level <= 9; ++level) {
        defs += "<g id=\"u" + QByteArray::number(level) + "\">";
        for (int i = 0; i < 10; ++i)
            defs += "<use xlink:href=\"#u" + QByteArray::number(level - 1) + "\"/>";
        defs += "</g>";
    }
    return plain(defs + "</defs><use xlink:href=\"#u9\"/><rect width=\"5\" height=\"5\"/>");
}

// Gzip of head, `spaces` spaces and tail, made with zlib itself and fed
// in pieces, so a file that inflates to far more than memory costs little.
QByteArray gzipOf(const QByteArray &head, qsizetype spaces = 0, const QByteArray &tail = QByteArray())
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // wrapper.
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    char buffer[1 << 16];
    // Runs deflate until it leaves room in the buffer. A full buffer means more output may be
    // waiting, and stopping there would lose it or, with Z_FINISH, leave the stream without its
    // end. The cast is needed because next_in isn't declared const here; deflate only reads from
    // it.
    auto feed = [&](const QByteArray &piece, int flush) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(piece.constData()));
        stream.avail_in = uInt(piece.size());
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    const QByteArray filler(1 << 20, ' ');
    // One block of 1 MiB is fed again and again, and the last round takes what is left: 1.5 MiB of
    // spaces goes in as one full block and one half. With `spaces` at zero nothing is fed.
    for (qsizetype left = spaces; left > 0; left -= filler.size())
        feed(filler.left(std::min(left, filler.size())), Z_NO_FLUSH);
    // Needed even when the tail is empty, since Z_FINISH is what makes zlib write out the rest and
    // the gzip trailer.
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

// What the tests mean by a usable document: shape outlines and matrices free of NaN and infinity,
// and a canvas that is finite and larger than zero. A document without shapes can pass, but one
// that kept a "nan" width can't.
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

// A style sheet of one rule whose selector fails only at its leftmost
// compound, after `links` more joined by `combinator`, over a tree that
// gives a backtracking matcher every chance: `nested` groups deep, or
// `siblings` elements side by side.
QByteArray selectorChain(const QByteArray &combinator, const QByteArray &compound, int nested, int siblings)
{
    // No element in the tree has this class, so the rule must never apply. boundsTheWork() relies
    // on that: a red shape there means the chain matched wrongly.
    QByteArray selector = ".absent";
    // With " " and "g" the selector reads ".absent g g ... g rect", with twenty g between the
    // ends. Under 250 nested groups there are more than 10^29 ways to assign those twenty to
    // ancestors, and a matcher that tries each one never finishes.
    for (int i = 0; i < 20; ++i)
        selector += combinator + compound;
    QByteArray body;
    for (int i = 0; i < nested; ++i)
        body += "<g>";
    for (int i = 0; i < siblings; ++i)
        body += "<rect width=\"5\" height=\"5\"/>";
    for (int i = 0; i < nested; ++i)
        body += "</g>";
    // The rightmost compound is rect, which the rectangles in the body do match, so the matcher
    // has to start on the chain for each of them.
    return plain("<style>" + selector + combinator + "rect { fill: red }</style>" + body);
}

// Style sheets of rules given by rule(i), a few hundred to a sheet (each
// within the bound on one element's text), over elements given by
// element(i).
QByteArray manyRules(int rules, const std::function<QByteArray(int)> &rule, int elements,
                     const std::function<QByteArray(int)> &element)
{
    QByteArray sheets, body;
    // Rule 0 opens the first sheet, and each 200th rule after it closes one sheet and opens the
    // next, so 5,000 rules make 25 sheets. The last is closed below, which means `rules` must be
    // at least one.
    for (int i = 0; i < rules; ++i)
        sheets += (i % 200 == 0 ? (i ? "</style><style>" : "<style>") : "") + rule(i) + "\n";
    for (int i = 0; i < elements; ++i)
        body += element(i);
    return plain(sheets + "</style>" + body);
}

// The names differ (data-0, data-1 and so on) because XML forbids repeating an attribute. With
// duplicates the file would be malformed whatever the count, and the test would say nothing about
// the bound.
QByteArray manyAttributes(int count)
{
    QByteArray rect = "<rect";
    rect.reserve(count * 16);
    for (int i = 0; i < count; ++i)
        rect += " data-" + QByteArray::number(i) + "=\"" + QByteArray::number(i) + "\"";
    return plain(rect + " width=\"5\" height=\"5\" fill=\"navy\"/>");
}

// Long text with letter spacing on the path the data draws.
QByteArray textOnPath(const QByteArray &d, const QByteArray &startOffset)
{
    // The phrase is 15 characters long, so the text has 19,500. Letter spacing alone asks for more
    // than 58,000 units of path, far beyond what most of the paths in the tests offer.
    return plain("<defs><path id=\"p\" d=\"" + d + "\"/></defs><text font-size=\"10\" letter-spacing=\"3\">"
                 "<textPath xlink:href=\"#p\" startOffset=\"" + startOffset + "\">" + QByteArray("along the path ").repeated(1300)
                 + "</textPath></text>");
}

QByteArray svgDataUrl(const QByteArray &svg)
{
    return "data:image/svg+xml;base64," + svg.toBase64();
}

} // namespace

// Qt Test calls each _data slot first and then runs the slot of the same name once per row. The
// last test has no table and loops over its own cases. The loads all go through readDocumentData()
// into a fresh SDocument, so no row depends on another.
class TestHostileFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadsSafely_data();
    void loadsSafely();
    void readsEveryEncoding_data();
    void readsEveryEncoding();
    void readsCompressedFiles_data();
    void readsCompressedFiles();
    void boundsTheWork_data();
    void boundsTheWork();
    void embeddedImagesReadNoOtherFile();
};

void TestHostileFiles::loadsSafely_data()
{
    // Column names and types must agree with the QFETCH lines in loadsSafely(), which looks them
    // up by name at run time.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<int>>("statuses"); // what the report may say
    QTest::addColumn<int>("shapes");          // -1: any number

    const QList<int> opened{FileReport::Done};
    const QList<int> malformed{FileReport::Malformed};
    const QList<int> notSvg{FileReport::NotSvg};

    SDocument sample;
    buildSampleDocument(sample);
    const QByteArray whole = documentText(sample).toUtf8();
    // The count is left open because it depends on where half of the sample's text happens to end.
    // In the next row it is fixed: the rectangle is complete before the cut, so it must survive.
    QTest::newRow("truncated native file") << whole.left(whole.size() / 2) << malformed << -1;
    QTest::newRow("truncated plain file")
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/><circle r=") << malformed
        << 1;
    QByteArray garbage(4096, '\0');
    // A fixed formula rather than random bytes, so a failure repeats exactly. The values start 13,
    // 151, 38 and stay between 0 and 250.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("binary garbage") << garbage << notSvg << 0;
    QTest::newRow("entity expansion bomb") << entityBomb() << QList<int>{FileReport::Malformed, FileReport::NotSvg} << 0;
    // The entity expands to 200 million characters from a file of about 150 KB. The next row stays
    // at 960,000, so that a different bound has to stop it.
    QTest::newRow("4,000-character entity used 50,000 times")
        << withEntity("e", QByteArray(4000, 'x'), "<text x=\"0\" y=\"20\">" + QByteArray("&e;").repeated(50000) + "</text>")
        << malformed << -1;
    QTest::newRow("4,000-character entity used 240 times, under the expansion bound")
        << withEntity("e", QByteArray(4000, 'x'), "<text x=\"0\" y=\"20\">" + QByteArray("&e;").repeated(240) + "</text>")
        << malformed << -1; // the text bound cuts it
    // The expansion is empty however often it is repeated, so counting expanded characters would
    // never stop it; the references themselves have to be counted. The rectangle comes before &a9;
    // and must be kept.
    QByteArray emptyNest = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a0 \"\">\n";
    for (int i = 1; i < 10; ++i)
        emptyNest += QStringLiteral("<!ENTITY a%1 \"%2\">\n").arg(i).arg(QStringLiteral("&a%1;").arg(i - 1).repeated(10)).toLatin1();
    QTest::newRow("empty entities referenced 10^9 times")
        << emptyNest + "]>\n<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/>&a9;</svg>"
        << malformed << 1;
    // Either outcome is accepted, refusing the loop or opening the rest; what matters is that
    // following a to b and back again comes to an end.
    QTest::newRow("entities referring to each other")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY a \"&b;\"><!ENTITY b \"x&a;\">]>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/><text>&a;</text></svg>")
        << QList<int>{FileReport::Done, FileReport::Malformed} << -1;
    // The same entity in two places. Inside an attribute its markup must not turn into an element,
    // so one shape is expected; in the content it is parsed as markup and gives a second
    // rectangle.
    QTest::newRow("entity carrying markup into an attribute")
        << withEntity("q", "<rect width='9' height='9'/>", "<rect width=\"5\" height=\"5\" id=\"&q;\"/>") << opened << 1;
    QTest::newRow("entity carrying markup into the content")
        << withEntity("q", "<rect width='9' height='9'/>", "<rect width=\"5\" height=\"5\"/>&q;") << opened << 2;
    // The single shape is the rectangle. The text holds nothing but the external entity, so a text
    // shape would raise the count and fail the row.
    QTest::newRow("parameter and external entities are not read")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE svg [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;"
           "<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\"><text>&x;</text><rect width=\"5\" height=\"5\"/></svg>")
        << opened << 1;
    // 340,000 times three characters makes 1,020,000. As element content that ends the reading
    // with no shape, while the next row carries the same text in a native attribute and expects it
    // to open with its shape.
    QTest::newRow("text of a million characters")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\"><text y=\"9\">" + QByteArray("ab ").repeated(340000) + "</text></svg>"
        << malformed << 0;
    QTest::newRow("native text of a million characters")
        << nativeShape("type=\"2\" font-pointSize=\"12\" text=\"" + QByteArray("ab ").repeated(340000) + "\"", QByteArray())
        << opened << 1;
    // The two formats differ here: plain nesting this deep ends as malformed with nothing read,
    // while the native file has to open, with any number of shapes.
    QTest::newRow("10,000 nested groups, plain") << deepNesting(10000, false) << malformed << 0;
    QTest::newRow("10,000 nested groups, native") << deepNesting(10000, true) << opened << -1;
    QTest::newRow("NaN and infinite canvas") << nativeHead("width=\"nan\" height=\"inf\"") + "</svg>" << opened << 0;
    // 1e999 is too large even for a double. The shape must be kept, and allFinite() then requires
    // a matrix without the NaN and infinities written here.
    QTest::newRow("NaN and overflowing transforms")
        << nativeShape("type=\"0\" transform=\"matrix(nan,0,0,inf,1e999,5)\"", "<path d=\"M0 0 L10 10\"/>") << opened << 1;
    // This matrix sends every point of the path to (5, 5) and has no inverse, so code that inverts
    // a shape's matrix has to cope.
    QTest::newRow("singular transform") << nativeShape("type=\"0\" transform=\"matrix(0,0,0,0,5,5)\"",
                                                       "<path d=\"M0 0 L10 10 L0 10 Z\"/>")
                                        << opened << -1;
    QTest::newRow("a million segments") << millionSegments() << opened << 1;
    QTest::newRow("base64 that is not base64")
        << nativeShape("type=\"3\"", "<image id=\"shapeImage1_x\" xlink:href=\"data:image/png;base64,!!not*base64~~\"/>")
        << opened << 1;
    // At four bytes a pixel the claimed size comes to 40 GB, from a file of under a hundred bytes.
    // As with the broken base64 above, the shape is expected to stay although its picture can't be
    // decoded.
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
    // The bytes ff and fe never occur in UTF-8, which is the encoding XML assumes when, as here,
    // none is declared.
    QTest::newRow("non-UTF-8 bytes") << nativeHead() + "<g id=\"Layer0\"><g id=\"Shape\xff\xfe\"/></g></svg>" << malformed << -1;
    // The native format keeps the shape when its reference can't be used; the plain reader, in the
    // next row, gives no shape for such an image.
    QTest::newRow("href to a local file, native")
        << nativeShape("type=\"3\"", "<image id=\"shapeImage1_p\" xlink:href=\"file:///etc/passwd\"/>") << opened << 1;
    QTest::newRow("href to a local file, plain")
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
                      "<image width=\"9\" height=\"9\" xlink:href=\"/etc/passwd\"/></svg>")
        << opened << 0;
    QTest::newRow("empty file") << QByteArray() << notSvg << 0;
    // Zero shapes means that not even the rectangle after the bomb is expected, although the file
    // still reports as opened.
    QTest::newRow("uses expanding to a billion elements") << useBomb() << opened << 0;
    QTest::newRow("a group that uses itself")
        << plain("<g id=\"g\"><rect width=\"5\" height=\"5\"/><use xlink:href=\"#g\" x=\"5\"/></g>") << opened << -1;
    QTest::newRow("gradients that refer to each other")
        << plain("<linearGradient id=\"a\" xlink:href=\"#b\"/><linearGradient id=\"b\" xlink:href=\"#a\"/>"
                 "<rect width=\"5\" height=\"5\" fill=\"url(#a) red\"/>")
        << opened << 1;
    // Eight circles inside the mask each ask for that same mask. Following them naively multiplies
    // the work by eight at each level, so stopping at a fixed depth isn't enough unless that depth
    // is very small.
    QByteArray selfMasked;
    for (int i = 0; i < 8; ++i)
        selfMasked += "<circle cx=\"" + QByteArray::number(10 * i) + "\" cy=\"5\" r=\"4\" mask=\"url(#m)\"/>";
    QTest::newRow("a mask whose content it masks, eight times over")
        << plain("<mask id=\"m\"><rect width=\"100\" height=\"100\" fill=\"white\"/>" + selfMasked + "</mask>"
                 "<rect width=\"100\" height=\"100\" fill=\"red\" mask=\"url(#m)\"/>")
        << opened << -1;
    // The square spans 1,250 tiles each way, over 1.5 million in all, and each tile would need the
    // other pattern, which needs the first again.
    QTest::newRow("patterns that fill each other's tiles")
        << plain("<pattern id=\"a\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\"><rect width=\"3\" height=\"3\" fill=\"url(#b)\"/></pattern>"
                 "<pattern id=\"b\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\"><rect width=\"3\" height=\"3\" fill=\"url(#a)\"/></pattern>"
                 "<rect width=\"5000\" height=\"5000\" fill=\"url(#a)\"/>")
        << opened << 1;
    // The scales multiply to 1e360, beyond the range of a double and not just a float. The shapes
    // under them must be dropped, leaving the plain rectangle at the end as the one counted.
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
    const FileReport report = readDocumentData(doc, data, QStringLiteral("hostile.svg"));
    QVERIFY2(statuses.contains(report.status), qPrintable(QStringLiteral("%1: %2").arg(report.status).arg(report.message())));
    // Holds for each outcome, a rejected file included: callers can count on at least one layer.
    QVERIFY(!doc.layers.isEmpty());
    // A file refused as not SVG must not touch the document, and a fresh SDocument has no
    // background layer. With the other statuses something may have been read, so the geometry is
    // checked instead.
    if (report.status == FileReport::NotSvg) {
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

void TestHostileFiles::readsEveryEncoding_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("status");

    // Both characters take one byte in ISO-8859-1 and windows-1252 but two in UTF-8, so decoding
    // with the wrong one of these changes the text.
    const QString text = QStringLiteral("caf\u00e9 \u00bd");
    // The same drawing, native (a text shape) and plain (a rectangle), in
    // the encoding its declaration names.
    auto files = [&text](const char *encoding, const QByteArray &bom) {
        const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QLatin1String(encoding));
        // Cuts off the declaration nativeHead() writes so that the one naming the encoding can
        // replace it. The cut is by length, so the literal here must stay the same as the one in
        // nativeHead(). The real text is put in afterwards, in place of the X.
        const QString native = declaration + QString::fromUtf8(nativeShape("type=\"2\" font-pointSize=\"12\" text=\"X\"", QByteArray())
                                                                   .mid(int(qstrlen("<?xml version=\"1.0\"?>\n"))))
                                                 .replace(QLatin1String("text=\"X\""), QStringLiteral("text=\"%1\"").arg(text));
        const QString plain = declaration + QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"><title>%1</title>"
                                                           "<rect width=\"5\" height=\"5\"/></svg>").arg(text);
        // The encoder adds no byte-order mark by default, so the mark is put in front by hand, and
        // rows with an empty one really go without.
        QStringEncoder encoder(encoding);
        return std::pair<QByteArray, QByteArray>(bom + QByteArray(encoder(native)), bom + QByteArray(encoder(plain)));
    };
    // In the UTF-16 row without a mark the declaration is itself in UTF-16, so the reader has to
    // recognise the byte pattern before it can read the name.
    const struct {
        const char *name;
        const char *encoding;
        QByteArray bom;
    } encodings[] = {
        {"UTF-8 with a byte-order mark", "UTF-8", "\xef\xbb\xbf"},
        {"UTF-16 LE with a byte-order mark", "UTF-16LE", "\xff\xfe"},
        {"UTF-16 BE with a byte-order mark", "UTF-16BE", "\xfe\xff"},
        {"UTF-16 LE without one", "UTF-16LE", ""},
        {"ISO-8859-1", "ISO-8859-1", ""},
        {"windows-1252", "windows-1252", ""},
    };
    for (const auto &e : encodings) {
        const auto [native, plain] = files(e.encoding, e.bom);
        QTest::newRow(qPrintable(QStringLiteral("native, %1").arg(QLatin1String(e.name)))) << native << int(FileReport::Done);
        QTest::newRow(qPrintable(QStringLiteral("plain, %1").arg(QLatin1String(e.name)))) << plain << int(FileReport::Done);
    }
    QTest::newRow("an encoding no one knows")
        << QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>")
        << int(FileReport::NotSvg);
}

void TestHostileFiles::readsEveryEncoding()
{
    QFETCH(QByteArray, data);
    QFETCH(int, status);
    SDocument doc;
    const FileReport report = readDocumentData(doc, data, QStringLiteral("encoded.svg"));
    QVERIFY2(report.status == status, qPrintable(report.message()));
    // Just the unknown encoding gets here. Its report has to name the encoding, so that the user
    // learns why the file won't open.
    if (status != FileReport::Done) {
        QVERIFY(report.message().contains(QLatin1String("x-no-such")));
        return;
    }
    QCOMPARE(doc.layers.count, 1);
    QCOMPARE(doc.layers[0]->shapes.count, 1);
    const SShape *shape = doc.layers[0]->shapes[0];
    // A native file keeps the text in its shape, so the decoded characters can be compared. In the
    // plain one they sit in the title, which makes no shape; the rectangle's width shows that
    // reading went on past it.
    if (report.native)
        QCOMPARE(shape->text, QStringLiteral("caf\u00e9 \u00bd"));
    else
        QCOMPARE(shape->bounds.width(), 5.0);
}

void TestHostileFiles::readsCompressedFiles_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("shapes");

    SDocument sample;
    buildSampleDocument(sample);
    // The folder is deleted when this function returns, so the rows carry the bytes read back from
    // the file and not its path.
    QTemporaryDir dir;
    // The suffix is in capitals on purpose: isGzip() in the test then shows that the writer
    // compresses whatever the case. If saving or opening failed, `written` would be empty and that
    // same check would fail.
    const QString saved = dir.filePath(QStringLiteral("sample.SVGZ"));
    writeDocument(sample, saved);
    QFile file(saved);
    const QByteArray written = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    int sampleShapes = 0;
    for (const SLayer *layer : sample.layers)
        sampleShapes += layer->shapes.count;

    const QByteArray drawing = plain("<rect width=\"5\" height=\"5\"/><circle r=\"4\"/>");
    const QByteArray good = gzipOf(drawing);
    QTest::newRow("saved by the editor as .svgz") << written << int(FileReport::Done) << sampleShapes;
    QTest::newRow("plain drawing") << good << int(FileReport::Done) << 2;
    // Gzip allows several members in a row, which inflate to one text. The split at byte 60 falls
    // inside the opening svg tag, so a reader that stops after the first member has no drawing at
    // all.
    QTest::newRow("two members, one after the other")
        << gzipOf(drawing.left(60)) + gzipOf(drawing.mid(60)) << int(FileReport::Done) << 2;
    QTest::newRow("truncated in the middle") << written.left(written.size() / 2) << int(FileReport::Malformed) << -1;
    // The gzip trailer is eight bytes, a CRC and the length. Dropping four leaves the compressed
    // drawing whole, so both shapes must be there even though the file is reported as damaged.
    QTest::newRow("last bytes missing") << good.left(good.size() - 4) << int(FileReport::Malformed) << 2;
    QTest::newRow("nothing after the magic bytes") << QByteArray("\x1f\x8b", 2) << int(FileReport::NotSvg) << 0;
    QByteArray unknownMethod = good;
    // The third byte of a gzip header names the method, and 8, deflate, is the one in use. The two
    // magic bytes stay, so the data still counts as gzip.
    unknownMethod[2] = 7;
    QTest::newRow("unknown compression method") << unknownMethod << int(FileReport::NotSvg) << 0;
    // The spaces alone reach the bound, and the tags around them go past it.
    QTest::newRow("inflates just past the bound")
        << gzipOf("<svg xmlns=\"http://www.w3.org/2000/svg\">", kMaxInflatedSize, "</svg>") << int(FileReport::CannotOpen) << 0;
}

// Compressed files are known by their first bytes, whatever their name.
void TestHostileFiles::readsCompressedFiles()
{
    QFETCH(QByteArray, data);
    QFETCH(int, status);
    QFETCH(int, shapes);
    QVERIFY(isGzip(data)); // the editor writes .svgz compressed too
    SDocument doc;
    // The name ends in .svg although the data is compressed, so the suffix can't be what decides.
    const FileReport report = readDocumentData(doc, data, QStringLiteral("drawing.svg"));
    QCOMPARE(int(report.status), status);
    // The message has to fit the cause: a size in MiB when the bound was passed, otherwise a word
    // about the compressed data.
    if (status != FileReport::Done)
        QVERIFY2(report.message().contains(status == FileReport::CannotOpen ? QStringLiteral("MiB") : QStringLiteral("compressed")),
                 qPrintable(report.message()));
    if (status == FileReport::Malformed || status == FileReport::Done)
        QVERIFY(allFinite(doc));
    else
        QVERIFY(!doc.backgroundLayer);
    int count = 0;
    for (const SLayer *layer : doc.layers)
        count += layer->shapes.count;
    if (shapes >= 0)
        QCOMPARE(count, shapes);
}

void TestHostileFiles::boundsTheWork_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("shapes"); // -1: any number
    QTest::addColumn<int>("status");
    const int done = FileReport::Done;

    // Each is read in full but the 100,000 attributes, which end reading
    // as malformed XML does.
    QTest::newRow("descendant chain failing at its leftmost part") << selectorChain(" ", "g", 250, 1) << 1 << done;
    QTest::newRow("universal chain failing at its leftmost part") << selectorChain(" ", "*", 250, 1) << 1 << done;
    QTest::newRow("later-sibling chain") << selectorChain(" ~ ", "rect", 0, 3000) << 3000 << done;
    QTest::newRow("next-sibling chain, no spaces") << selectorChain("+", "*", 0, 3000) << 3000 << done;
    QTest::newRow("child chain over deep nesting") << selectorChain(" > ", "*", 250, 1) << 1 << done;
    const auto number = [](int i) { return QByteArray::number(i); };
    // That is 20 million pairs of rule and element, yet only the rule with an element's own number
    // applies to it, and the last thousand match nothing. Counting colours from 0x100000 keeps
    // them at six hex digits (rule 255 gives #1000ff) and far from red. In the next row each pair
    // does match.
    QTest::newRow("5,000 rules over 4,000 elements")
        << manyRules(
               5000, [&](int i) { return ".c" + number(i) + " rect, #r" + number(i) + " { fill: #" + QByteArray::number(0x100000 + i, 16) + " }"; },
               4000, [&](int i) { return "<g class=\"c" + number(i) + "\"><rect id=\"r" + number(i) + "\" width=\"5\" height=\"5\"/></g>"; })
        << 4000 << done;
    QTest::newRow("5,000 rules that every element meets")
        << manyRules(5000, [](int) { return QByteArray("g rect { fill: blue }"); },
                     4000, [](int) { return QByteArray("<g><rect width=\"5\" height=\"5\"/></g>"); })
        << 4000 << done;
    QTest::newRow("unclosed comments") << plain("<style>" + QByteArray("/*").repeated(9000) + "</style><rect width=\"5\" height=\"5\"/>") << 1 << done;
    QTest::newRow("100,000 attributes on one element") << manyAttributes(100000) << 0 << int(FileReport::Malformed);
    QTest::newRow("1,000 attributes, within the bound") << manyAttributes(1000) << 1 << done;
    QTest::newRow("a path past the file's point budget")
        << plain("<path fill=\"none\" stroke=\"black\" d=\"M0 0" + QByteArray(" l1 1").repeated(kMaxSvgPathPoints + 1000) + "\"/>"
                 "<rect width=\"5\" height=\"5\"/>")
        << 1 << done;
    // Mid markers go on each vertex but the first and last, so this line asks for 4,998 more than
    // the budget allows. The count expected is the line itself plus a full budget of markers.
    QByteArray vertices;
    for (int i = 0; i < kMaxSvgMarkerInstances + 5000; ++i)
        vertices += QByteArray::number(i % 97) + ',' + QByteArray::number(i % 89) + ' ';
    QTest::newRow("markers past the file's budget, each overflowing its viewport")
        << plain("<marker id=\"m\" markerWidth=\"2\" markerHeight=\"2\"><circle cx=\"1\" cy=\"1\" r=\"2\"/></marker>"
                 "<polyline fill=\"none\" stroke=\"black\" marker-mid=\"url(#m)\" points=\"" + vertices + "\"/>")
        << 1 + kMaxSvgMarkerInstances << done;
    // A path that never draws has no length to set text on, so no shape comes out; the NaN path
    // below is expected to end the same way.
    QTest::newRow("text on a path that only moves") << textOnPath("M 10 10", "0") << 0 << done;
    QTest::newRow("text on a path with NaN") << textOnPath("M nan 10 L 20 NaN", "5") << 0 << done;
    QTest::newRow("text on a path of ten million units") << textOnPath("M 0 0 L 10000000 0", "50%") << 1 << done;
    QTest::newRow("text on a path of 1e-12 units") << textOnPath("M 0 0 L 0.000000000001 0", "0") << -1 << done;
    // Each arc ends 0.001 units from its start and takes the long way round, so it is nearly a
    // full circle of about 314 units, and 400 of them make some 125,000. In the next row the text
    // starts a billion units too early and never reaches the path.
    QTest::newRow("text on 400 full-circle arcs")
        << textOnPath("M 100 100 " + QByteArray("a 50 50 0 1 1 0.001 0 ").repeated(400), "0") << -1 << done;
    QTest::newRow("text on 400 full-circle arcs, starting far before them")
        << textOnPath("M 100 100 " + QByteArray("a 50 50 0 1 1 0.001 0 ").repeated(400), "-1e9") << 0 << done;
    QTest::newRow("text on a curve ten million units across") << textOnPath("M 0 0 C 1e7 1e7 -1e7 1e7 1e7 0", "10") << 1 << done;
}

void TestHostileFiles::boundsTheWork()
{
    QFETCH(QByteArray, data);
    QFETCH(int, shapes);
    QFETCH(int, status);
    // Each took minutes before; under the sanitizers they take a second or
    // two now. The bound only catches a hang.
    constexpr qint64 kBudgetMs = 30000;
    QElapsedTimer timer;
    timer.start();
    SDocument doc;
    const FileReport report = readDocumentData(doc, data, QStringLiteral("hostile.svg"));
    // The clock is read once the load has returned, so this judges a slow load but doesn't
    // interrupt one.
    QVERIFY2(timer.elapsed() < kBudgetMs, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    QVERIFY2(report.status == status, qPrintable(report.message()));
    QVERIFY(allFinite(doc));
    if (shapes >= 0)
        QCOMPARE(doc.currentLayer->shapes.count, shapes);
    // Red is the colour of the rule in selectorChain(), and no other row of this table uses it.
    for (const SShape *shape : doc.currentLayer->shapes)
        QVERIFY(shape->style.fill.color() != QColor(Qt::red)); // no failing rule applied
}

void TestHostileFiles::embeddedImagesReadNoOtherFile()
{
    // Canaries beside the drawing: a red bitmap, a drawing of a red square
    // and a style sheet that paints everything red. Reading any of them
    // would show red in the image.
    QTemporaryDir dir;
    // The drawing is read as if it lay in this folder, one level below the canaries, so
    // "../canary.png" leads to a file that really exists.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("drawing")));
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString canary = dir.filePath(QStringLiteral("canary.png"));
    QVERIFY(red.save(canary));
    auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write(QStringLiteral("canary.svg"),
                  plain("<rect id=\"x\" width=\"100\" height=\"100\" fill=\"red\"/>")));
    QVERIFY(write(QStringLiteral("canary.css"), "rect { fill: red !important }"));

    const QByteArray inner = plain(
        "<style>@import url(../canary.css); @import url(" + canary.left(canary.size() - 3).toUtf8() + "css);</style>"
        "<rect width=\"100\" height=\"100\" fill=\"lime\"/>"
        "<image width=\"100\" height=\"100\" href=\"../canary.png\"/>"
        "<image width=\"100\" height=\"100\" xlink:href=\"" + canary.toUtf8() + "\"/>"
        "<image width=\"100\" height=\"100\" xlink:href=\"file://" + canary.toUtf8() + "\"/>"
        "<use xlink:href=\"../canary.svg#x\"/>");
    // The same drawing goes in as base64, percent-encoded, compressed, and one image deeper, since
    // each form may take its own route through the reader.
    const QList<QByteArray> urls = {svgDataUrl(inner), "data:image/svg+xml," + inner.toPercentEncoding(),
                                    "data:image/svg+xml;base64," + deflateGzip(inner).toBase64(),
                                    // an SVG an image of an image holds
                                    svgDataUrl(plain("<image width=\"100\" height=\"100\" href=\"" + svgDataUrl(inner) + "\"/>")),
                                    // SVG where the native format holds a PNG
                                    kPngDataPrefix.toUtf8() + inner.toBase64()};
    for (const QByteArray &url : urls) {
        const bool native = url.startsWith(kPngDataPrefix.toUtf8());
        const QByteArray file = native ? nativeShape("type=\"3\"", "<image id=\"shapeImage1_p\" xlink:href=\"" + url + "\"/>")
                                       : plain("<image width=\"100\" height=\"100\" xlink:href=\"" + url + "\"/>");
        SDocument doc;
        // No file of this name exists; the path just gives relative references a folder to start
        // from.
        QVERIFY(readDocumentData(doc, file, dir.filePath(QStringLiteral("drawing/hostile.svg"))).ok());
        bool lime = false;
        for (const SShape *shape : doc.currentLayer->shapes) {
            const QImage image = ImageStore::instance().image(shape->imageId);
            // The limits leave room for blended edge pixels. A shape without an image skips both
            // loops and leaves `lime` false, which is right for the native case and fails the
            // others.
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    QVERIFY2(!(c.red() > 200 && c.green() < 60 && c.alpha() > 0), qPrintable(url.left(40)));
                    lime = lime || (c.green() > 200 && c.red() < 60);
                }
            }
        }
        // Our own reader drew the embedded drawing; the native format keeps
        // only bitmaps.
        QCOMPARE(lime, !native);
    }
}

// Supplies main() with an application object and runs the slots. The moc file has to be included
// after it because a Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"

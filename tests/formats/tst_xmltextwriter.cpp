// The byte writer against QXmlStreamWriter, the writer the native file was
// always written with: seeded random call sequences, formatted and not,
// with values (as text, as Latin-1 bytes and as numbers) holding every
// character class the escaping treats apart; and characters XML cannot
// hold, after which Qt's writer writes nothing more.
#include "formats/xmltextwriter.h"

#include <QBuffer>
#include <QXmlStreamWriter>
#include <QtTest>

#include <random>

class TestXmlTextWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void writesWhatQtWrites_data();
    void writesWhatQtWrites();
    void leavesOutWhatXmlCannotHold();
};

namespace {

QString randomText(std::mt19937 &random)
{
    // Markup, whitespace, a surrogate pair, accents and ordinary ASCII.
    static const char16_t pool[] = {u'<', u'>', u'&', u'"', u'\'', u'\t', u'\n', u'\r',
                                    u'é', 0x4e2d, u'a', u'Z', u'0', u' ', u'.', u'-'};
    QString text;
    const int length = int(random() % 12);
    for (int i = 0; i < length; ++i) {
        if (random() % 17 == 0) {
            text += QString::fromUcs4(U"\U0001F600");
            continue;
        }
        text += QChar(pool[random() % std::size(pool)]);
    }
    return text;
}

} // namespace

void TestXmlTextWriter::writesWhatQtWrites_data()
{
    QTest::addColumn<int>("seed");
    QTest::addColumn<bool>("formatted");
    for (int seed = 1; seed <= 200; ++seed)
        QTest::addRow("seed %d%s", seed, seed % 2 ? "" : " formatted") << seed << (seed % 2 == 0);
}

void TestXmlTextWriter::writesWhatQtWrites()
{
    QFETCH(int, seed);
    QFETCH(bool, formatted);
    std::mt19937 random{unsigned(seed)};
    QByteArray qtBytes;
    std::string ours;
    QBuffer buffer(&qtBytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter qt(&buffer);
    XmlTextWriter writer(ours);
    qt.setAutoFormatting(formatted);
    writer.setAutoFormatting(formatted);
    const int indent = int(random() % 5);
    qt.setAutoFormattingIndent(indent);
    writer.setAutoFormattingIndent(indent);

    static const char *const names[] = {"g", "path", "desc", "svg", "linearGradient"};
    int depth = 0;
    bool inTag = false; // attributes may follow
    for (int step = 0; step < 60; ++step) {
        const char *name = names[random() % std::size(names)];
        switch (random() % 9) {
        case 0:
        case 1:
            qt.writeStartElement(QLatin1String(name));
            writer.writeStartElement(name);
            ++depth;
            inTag = true;
            break;
        case 2:
            qt.writeEmptyElement(QLatin1String(name));
            writer.writeEmptyElement(name);
            inTag = true;
            break;
        case 3:
        case 4:
            if (inTag) {
                const QString value = randomText(random);
                qt.writeAttribute(QLatin1String(name), value);
                writer.writeAttribute(name, value);
            }
            break;
        case 5:
            if (depth > 0) {
                const QString text = random() % 3 ? randomText(random) : QString();
                qt.writeCharacters(text);
                writer.writeCharacters(text);
                inTag = false;
            }
            break;
        case 7:
            if (inTag) {
                const int value = int(random()); // any int, negative ones too
                qt.writeAttribute(QLatin1String(name), QString::number(value));
                writer.writeAttribute(name, value);
            }
            break;
        case 8:
            if (inTag) {
                // As path data goes in: Latin-1 bytes, which the random
                // text's accents and markup reach too.
                const QByteArray latin1 = randomText(random).toLatin1();
                qt.writeAttribute(QLatin1String(name), QString::fromLatin1(latin1));
                writer.writeAttribute(name, std::string_view(latin1.constData(), size_t(latin1.size())));
            }
            break;
        case 6:
            if (depth > 0) {
                qt.writeEndElement();
                writer.writeEndElement();
                --depth;
                inTag = false;
            }
            break;
        }
    }
    qt.writeEndDocument();
    writer.writeEndDocument();
    QCOMPARE(QByteArray::fromStdString(ours), qtBytes);
}

void TestXmlTextWriter::leavesOutWhatXmlCannotHold()
{
    // A pasted vertical tab in a text used to cut the saved file short. A
    // lone half of a surrogate pair becomes '?', as Qt's encoder makes it.
    const QString text = QStringLiteral("a\u000bb\u0001c\uffffd\u001fe") + QChar(0xd800);
    std::string bytes;
    XmlTextWriter writer(bytes);
    writer.writeStartElement("g");
    writer.writeAttribute("text", text);
    writer.writeCharacters(text);
    writer.writeEmptyElement("path");
    writer.writeEndDocument();
    QCOMPARE(bytes, std::string("<g text=\"abcde?\">abcde?<path/></g>\n"));
    QXmlStreamReader reader(QByteArray::fromStdString(bytes));
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

QTEST_GUILESS_MAIN(TestXmlTextWriter)
#include "tst_xmltextwriter.moc"

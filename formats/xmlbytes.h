#pragma once

#include "formats/filestatus.h"

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamReader>

// The first stage of reading any SVG file, before an XML parser sees it:
// the bytes become UTF-8 text whose size is bounded by the file's own.
//
// 1. Encoding: a UTF-8 byte-order mark is dropped; UTF-16 (little or big
//    endian, with a byte-order mark or recognisable from "<?") and any
//    encoding the XML declaration names that Qt can decode are turned into
//    UTF-8, and the declaration then names none. An encoding Qt does not
//    know is refused (NotSvg).
// 2. Document type: the DTD is removed. Its internal general entities are
//    expanded in the document by this stage, within kMaxEntityExpansion
//    characters in all; parameter and external entities are not read, and
//    references to entities the DTD does not define are dropped. Past the
//    bound the text is cut there, as malformed XML is, and the report names
//    the bound.
// 3. Attributes: the text is cut before a start tag with more than
//    kMaxAttributesPerElement attributes, in the same way.
//
// Returns the prepared text; the report is Opened, NotSvg (no text could be
// made) or Malformed (with the line where a bound was hit). Line numbers of
// the prepared text are those of the file up to the first expansion.
QByteArray prepareXmlBytes(const QByteArray &data, FileReport &report);

// Makes UTF-8 text valid, replacing bytes that are not UTF-8 so that a
// single bad byte does not lose the whole file. Returns the line of the
// first bad byte, or 0 when there was none.
qint64 repairUtf8(QByteArray &data);

// A parser of prepared text that decodes it a piece at a time, as it reads
// a device: given the bytes whole, QXmlStreamReader decodes them all into
// one buffer before its first token, even when the reading stops there.
class PreparedXmlReader {
public:
    explicit PreparedXmlReader(const QByteArray &text)
    {
        source.setData(text);
        source.open(QIODevice::ReadOnly);
        xml.setDevice(&source);
    }
    QXmlStreamReader &reader() { return xml; }

private:
    QBuffer source; // before the parser, which reads it until its end
    QXmlStreamReader xml;
};

// Attributes one element may have: real ones have a few dozen at most.
constexpr int kMaxAttributesPerElement = 1024;

// Characters entity references may add to a document, in all.
constexpr qsizetype kMaxEntityExpansion = 1'000'000;

// Characters of text one element may hold, and all of a document's
// elements together, before the rest is cut: Qt lays out each run of text
// in int-sized buffers, slowly past a few thousand characters, and long
// before those overflow it has stopped being a drawing.
constexpr qsizetype kMaxTextLength = 20'000;
constexpr qsizetype kMaxDocumentText = 1'000'000;

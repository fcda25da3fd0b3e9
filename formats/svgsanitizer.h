#pragma once

#include "formats/filestatus.h"

#include <QByteArray>

// Prepares SVG from another program for Qt's renderer: the XML (already
// through prepareXmlBytes, so without a DTD) is read and written again,
// which keeps what came before a fault in malformed XML, caps the text
// (kMaxTextLength, kMaxDocumentText) and the nesting depth the renderer
// recurses through, and removes references from images to anything but
// data: URLs, so opening a file never reads other files. The report is
// Opened, NotSvg (no svg root element) or Malformed (with the line).
QByteArray sanitizeSvg(const QByteArray &data, FileReport &report);

// Makes UTF-8 text valid, replacing bytes that are not UTF-8 so that a
// single bad byte does not lose the whole file. Returns the line of the
// first bad byte, or 0 when there was none.
qint64 repairUtf8(QByteArray &data);

// Deeper nesting than this ends reading, as malformed XML does.
constexpr int kMaxSvgDepth = 256;

#pragma once

#include "formats/filestatus.h"
#include "model/document.h"

#include <QString>

#include <memory>

class PlainSvgImport;
class QXmlStreamReader;

// Opens a file into a newly made document: the native format is rebuilt
// from the editor's own attributes, and any other SVG is imported as plain
// SVG; gzip-compressed files (.svgz) are inflated first. Reading is
// tolerant: missing attributes read as 0 or empty, unknown elements are
// skipped, and malformed XML keeps what was read before the fault. Layers
// left empty are removed (the last one stays); layers the file gives no
// name are named by position. The report says what happened.
//
// With shapesLater, a plain SVG file's shapes are left to be made:
// *shapesLater holds its import, ready to make them, and gives the report
// that names what was simplified. A native file is read whole and leaves
// it null.
FileReport readDocument(SDocument &doc, const QString &path, std::unique_ptr<PlainSvgImport> *shapesLater = nullptr);

// The same from bytes already in memory; path is only stored.
FileReport readDocumentData(SDocument &doc, const QByteArray &data, const QString &path,
                            std::unique_ptr<PlainSvgImport> *shapesLater = nullptr);

// Applies a style attribute ("stroke:#323232;stroke-width:1;...") to a
// style. Paint kinds are left alone, and so are the dashes of a stroke
// style that has dashes of its own; a style without takes the text's
// dash list (an imported drawing's own).
void readStyle(const QString &text, SStyle &style);

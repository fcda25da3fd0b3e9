#pragma once

#include "formats/filestatus.h"
#include "model/document.h"

#include <QString>

class QXmlStreamReader;

// Opens a file into a newly made document: the native format is rebuilt
// from the editor's own attributes, and any other SVG is imported as plain
// SVG; gzip-compressed files (.svgz) are inflated first. Reading is
// tolerant: missing attributes read as 0 or empty, unknown elements are
// skipped, and malformed XML keeps what was read before the fault. Layers
// left empty are removed (the last one stays); layers the file gives no
// name are named by position. The report says what happened.
FileReport readDocument(SDocument &doc, const QString &path);

// The same from bytes already in memory; path is only stored.
FileReport readDocumentData(SDocument &doc, const QByteArray &data, const QString &path);

// Applies a style attribute ("stroke:#323232;stroke-width:1;...") to a
// style. Paint kinds are left alone, and so are the dashes of a stroke
// style that has dashes of its own; a style without takes the text's
// dash list (an imported drawing's own).
void readStyle(const QString &text, SStyle &style);

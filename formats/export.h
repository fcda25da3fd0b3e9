#pragma once

#include "formats/filestatus.h"
#include "model/document.h"

#include <QString>

enum ExportScope { ExportAll = 0, ExportSelection = 1, ExportCanvas = 2 };

// What to export. The format follows the file name: "pdf" a PDF page, "jpg"
// or "jpeg" JPEG at quality 95, any other image format Qt writes likewise.
struct ExportRequest {
    QString path;
    ExportScope scope = ExportAll;
    float scale = 1;         // pixels (or points) per document unit
    SArray<SShape *> shapes; // the selection, for ExportSelection
};

// Writes the canvas (width x height times the scale) as an image or a PDF
// page. Images: JPEG always shows the white page; PNG and the rest show it
// only for ExportCanvas and are transparent elsewhere. A PDF page is the
// canvas at scale points per unit, without the page's own white. Writing
// is atomic; a failure (an unknown format, an image too large to make, a
// folder that cannot be written) is reported and leaves an existing file
// as it was.
FileReport exportDocument(SDocument &doc, const ExportRequest &request);

// The most pixels an exported image may have (16384 x 16384, a gigabyte of
// pixels): a drawing may ask for any canvas and scale, but not for all of
// the machine's memory.
constexpr double kMaxExportPixels = 16384.0 * 16384.0;

// Why the image this request asks for cannot be made (a size beyond
// kMaxExportPixels, or an empty one), in words naming the bound; empty when
// it can. The size comes from the document and the scale, not from where
// it goes; a PDF page has no such bound.
QString exportSizeProblem(const SDocument &doc, const ExportRequest &request);

// The text Copy puts on the system clipboard: the path data of the one
// copied shape's outline in document coordinates, or "Lumetra Objects"
// for several.
QString copyText(const SArray<SShape *> &shapes);

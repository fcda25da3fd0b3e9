#pragma once

#include "formats/filestatus.h"
#include "formats/svg/svgsimplifications.h"
#include "model/document.h"

#include <QBrush>
#include <QHash>
#include <QPen>
#include <QTransform>

#include <functional>
#include <memory>
#include <vector>

struct SvgNode;
struct SvgRootViewport;

// Imports SVG from another program onto the document's current layer: the
// file is read into a tree (kept safe as it is read: parseSvgTree), styled
// (sheets and cascade), and walked in painting order; every painted outline
// becomes a path shape with the fill and stroke in effect (text as glyph
// outlines, markers as shapes of their own, clipped and masked outlines cut
// by the clip or the mask's parts), every embedded bitmap an image shape.
// Patterns, and radial gradients stretched unevenly, become image fills.
// The canvas is the outermost viewport in px. Structure, text as text,
// filters and masks whose content varies are not kept: the report names
// what was simplified.
FileReport importPlainSvg(SDocument &doc, const QByteArray &data);

// The same import in two steps: the file read, styled and measured (the
// document's canvas sized from it), then its shapes made, once.
class PlainSvgImport {
public:
    // imageNesting: how many SVG images deep the data lies (0 for a file
    // opened), which bounds the SVG images it may hold in turn.
    PlainSvgImport(SDocument &doc, const QByteArray &data, int imageNesting = 0);
    ~PlainSvgImport();
    PlainSvgImport(const PlainSvgImport &) = delete;
    PlainSvgImport &operator=(const PlainSvgImport &) = delete;

    // What reading found: NotSvg, Malformed (what came before the fault
    // has its shapes made) or Done.
    const FileReport &report() const { return found; }
    // Makes the shapes onto the document's current layer. The report is
    // then whole: it names what was simplified.
    FileReport makeShapes();
    // Makes the same shapes owned by no document and hands them to take in
    // painting order, a block at a time, so that a conversion writes each
    // block while the next is made and never holds them all.
    FileReport makeShapes(const std::function<void(ShapeBlock)> &take);

private:
    SDocument &doc;
    FileReport found;
    std::unique_ptr<SvgNode> root;
    QHash<QString, SvgNode *> ids;
    std::unique_ptr<SvgRootViewport> viewport;
    SvgSimplifications styling; // what the style sheets could not apply
    int imageNesting;
};

// The paint of a brush, its points mapped by A (from the brush's user space
// to the shape's local one). objectBox is the drawn outline's box in user
// space, which gradients in object-box units are relative to.
SPaint paintFromBrush(const QBrush &brush, const QTransform &A, const QRectF &objectBox);

// The stroke paint, width, join and cap of a pen; the width is scaled by A
// into local units.
void strokeFromPen(const QPen &pen, const QTransform &A, const QRectF &objectBox, SStyle &style);

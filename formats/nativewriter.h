#pragma once

#include "formats/filestatus.h"
#include "model/document.h"

#include <QImage>
#include <QString>

#include <functional>

class XmlTextWriter;

// The native file: SVG 1.1 that any viewer shows, with the editor's own
// model in `desc` elements and ids. Geometry is written in document
// coordinates; each shape's local frame comes back from its `transform`.

// Shapes made while their file is written, so that a drawing too large to
// hold whole (the trace of a noisy image) never is: each call gives the
// next shapes in order, none at the end. They are written on top of the
// document's current layer. Each call is handed back the block written
// last (none at first) to drop: shapes made on another thread are best
// freed there, as freeing them here would contend for that thread's heap
// while it goes on making more.
using MoreShapes = std::function<ShapeBlock(ShapeBlock written)>;

// Writes the file atomically: the previous file is replaced only once the
// new one is complete. On success the document takes the path and is no
// longer modified; on failure it keeps both and the report says why. A
// path ending in .svgz is written gzip-compressed.
FileReport writeDocument(SDocument &doc, const QString &path, const MoreShapes &more = {});

// The file's text in UTF-8, as saving writes it, handed to put part by
// part in order; stops with false as soon as put returns false. Numbers the
// shapes from 1 and the groups from 0 in writing order, and sorts gradient
// stops, as saving does.
bool writeDocumentBytes(SDocument &doc, const std::function<bool(QByteArrayView)> &put,
                        const MoreShapes &more = {});
// The file's whole text in UTF-8, as saving writes it. Numbers the shapes
// from 1 and the groups from 0 in writing order, and sorts gradient stops,
// as saving does.
QByteArray documentBytes(SDocument &doc, const MoreShapes &more = {});
// The same text as a string.
QString documentText(SDocument &doc);

// The style attribute of a shape; the paint and clip-path definitions it
// refers to are appended to definitions.
QString styleText(SShape &shape, QString &definitions);

// The shape's `desc` element.
void shapeAttributes(const SShape &shape, XmlTextWriter &writer);

// The raster elements of a shape, or empty text where they do not apply.
// The shadow is rendered from the shape's outline as written.
QString shadowImageElement(const SShape &shape, const QPainterPath &outlineAsWritten);
QString shapeImageElement(const SShape &shape);
QString meshImageElement(SShape &shape);

// A linear, radial or pattern definition (paint kinds 1, 2, 3) with the
// given id; gradient stops are sorted first.
QString gradientDefinition(SPaint &paint, const SMatrix &matrix, const QString &id);

// The image as PNG, as one line of Base64.
QString pngBase64(const QImage &image);

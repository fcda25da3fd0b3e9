#pragma once

#include "geometry/curveset.h"
#include "geometry/nodelist.h"
#include "model/group.h"
#include "model/iobj.h"
#include "model/style.h"

#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class SLayer;

enum ShapeType { ShapePath = 0, ShapeLine = 1, ShapeText = 2, ShapeImage = 3, ShapeMesh = 4 };
enum BasicType { BasicNone = 0, BasicRect = 1, BasicRoundedRect = 2, BasicEllipse = 4, BasicPolygon = 5 };

// The one drawable object: rectangle, ellipse, polygon, line, free path,
// text, placed image or gradient mesh, as `type` and `basicType` say. Its
// outline is kept in a local frame centred on the origin (`nodes`, `bounds`)
// and placed on the canvas by one matrix, so moving, scaling, rotating and
// shearing change only the matrix.
class SShape : public IObj {
public:
    SShape();
    SShape(const SShape &) = delete;
    SShape &operator=(const SShape &) = delete;

    // A copy without the cached rasters (undo history holds none).
    SShape *clone() const override;
    void copyFrom(const IObj &other) override;

    // --- Geometry (shapegeometry.cpp) ---

    // New outline from a path in document coordinates: the matrix keeps its
    // linear part and moves to the path's centre; the nodes become local.
    void setPathFromDocument(const QPainterPath &path);
    // Centres the nodes' box on the local origin, moving the matrix so the
    // shape stays where it is. A box whose centre is off the origin by no
    // more than `tolerance` (in local units, on both axes) is left where it
    // is: a shape read from a file keeps the matrix the file gave it.
    // A line gets the frame setLine gives it, unless it has that frame
    // within `tolerance` already.
    void recentre(float tolerance = 0);
    // The same with the nodes' box, boundingRect(nodes), already found:
    // finding it builds a painter path of the nodes.
    void recentre(const QRectF &nodesBox, float tolerance);
    void setLine(const SPoint &p1, const SPoint &p2);
    void setText(const QString &text, const QRectF &rect);
    void layoutText();
    void convertTextToPath();
    void setImage(int id);

    QFont font() const;
    // The outline in document coordinates (text as glyph outlines).
    QPainterPath documentOutline() const;
    // The outline painting, shadows and files use: a mesh's outline, or
    // documentOutline for every other kind.
    QPainterPath outline() const;
    // The box of the outline and its markers, in document coordinates: the
    // shadow raster covers it, and is placed from its top-left.
    QRectF outlineBox() const;
    // The area that picks the shape, in document coordinates (odd-even).
    QPainterPath hitOutline() const;
    // A document box that holds hitOutline, strokeHitOutline and (but for
    // text) documentOutline, cheap to find: picking rules out most shapes
    // by it before building either outline.
    QRectF pickBox() const;
    // The stroke of the local outline, at least 8 units wide, in document
    // coordinates.
    QPainterPath strokeHitOutline() const;
    // The mesh's outline node list: top row, right column, bottom row
    // reversed, left column reversed.
    NodeList meshOutline() const;

    // --- Style (markers.cpp, shapebrush.cpp, shadow.cpp) ---

    // Takes another style and drops the cached rasters. A text keeps its
    // font (family, size, weight, italic): restyling never resizes text.
    void takeStyle(const SStyle &other);

    // The start and end marker shapes for an outline, in its coordinates.
    QPainterPath markerPath(const QPainterPath &outline) const;
    QPen pen() const;
    // The fill's brush; a pattern fill keeps its placement in paintMatrix.
    QBrush fillBrush();
    // The brush of one of this shape's paints, in document coordinates. For
    // a pattern, the placement goes to *patternMatrix when asked for.
    QBrush brushForPaint(const SPaint &paint, SMatrix *patternMatrix = nullptr) const;
    // Where a pattern image lies for a frame box in the shape's own
    // coordinates: scaled by the larger of the two ratios, so that it covers
    // the box, from the box's top-left corner, turned with the shape.
    SMatrix patternPlacement(const QImage &image, const QRectF &frame) const;
    void setShadowEnabled(bool enabled);
    // The shadow the shape casts with this outline (document coordinates):
    // painting renders it from the shape's own outline and keeps it; the
    // writer renders it from the outline as the file keeps it, so that a
    // file read back gives the same raster. Null without a shadow.
    struct ShadowRaster {
        QImage image;
        QRectF box;        // of the outline and markers; the raster starts margin before it
        float margin = 0;  // document units around box
        float scale = 1;   // pixels per document unit
    };
    ShadowRaster shadowFor(const QPainterPath &outline) const;
    void renderShadow();
    // The mesh raster of a mesh shape (meshimage.cpp); other kinds get none.
    void renderMesh();
    // Drops both cached rasters; painting renders them again when needed.
    void invalidateCaches();

    // --- Painting (painting.cpp), in document coordinates ---

    // Shadow, fill, stroke (as an area) and markers; an image with its
    // pixels and pen; a mesh from its raster.
    void paint(QPainter &painter);
    // The outline alone with the painter's pen and brush (wireframe and
    // selection); a mesh adds its grid lines.
    void paintOutline(QPainter &painter) const;
    // The pen vector shapes are stroked with; no pen without a stroke.
    QPen strokePen() const;

    QRectF bounds;
    NodeList nodes;
    CurveSet mesh;
    SMatrix matrix;
    SStyle style;
    QImage shadowImage;     // placed at outlineBox's top-left + offset - margin
    float shadowMargin = 0; // pixels around the shadow raster
    float shadowScale = 1;  // pixels per document unit of the shadow raster
    QImage meshImage;
    float meshMargin = 5;
    float meshScale = 2;
    ShapeType type = ShapePath;
    BasicType basicType = BasicNone;
    float roundedRectRadius = 12;
    int polygonSides = 6;
    int starPoints = 5;
    QString text;
    int imageId = -1;
    std::shared_ptr<SGroup> group; // shared by the members and their snapshots
    bool locked = false;
    int shapeNumber;
    int indexInLayer = -1;
    SLayer *layer = nullptr;
    QString flag;
};

// Shapes passed along in order owned by no document, a block at a time: a
// drawing too large to hold whole is written as its shapes are made.
using ShapeBlock = std::vector<std::unique_ptr<SShape>>;

// A regular polygon of n sides inscribed in rect, its first vertex at the
// middle of the right edge.
QPainterPath polygonPath(const QRectF &rect, int sides);

// A colour of its own for each shape in wireframe view, stable for the
// shape's life.
QColor wireframeColor(const SShape *shape);

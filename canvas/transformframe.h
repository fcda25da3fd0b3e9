#pragma once

#include "canvas/uitool.h"
#include "geometry/matrix.h"
#include "model/shape.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <QVector>

#include <memory>
#include <vector>

// What a press on the frame grabbed.
enum HitPart {
    PartTopLeft = 0,
    PartTopRight = 1,
    PartBottomRight = 2,
    PartBottomLeft = 3,
    PartTop = 4,
    PartRight = 5,
    PartBottom = 6,
    PartLeft = 7,
    PartShearHorizontal = 8,
    PartShearVertical = 9,
    PartRotate = 10,
    PartInside = 11,
    PartNothing = 12,
    PartGradientStart = 13,
    PartGradientEnd = 14,
    PartLinearStop = 15,
    PartRadialCentre = 16,
    PartRadialRadius = 17,
    PartRadialFocal = 19,
    PartRadialStop = 20,
    PartGradientLine = 21,
};

inline bool isScaleHandle(HitPart part) { return part >= PartTopLeft && part <= PartLeft; }
inline bool isCorner(HitPart part) { return part >= PartTopLeft && part <= PartBottomLeft; }
inline bool isGradientPart(HitPart part) { return part >= PartGradientStart && part <= PartGradientLine; }

// A selected shape as the gradient editor edits it: a working copy that
// shows the edit live, the style being edited, and the shape it stands for.
struct FrameItem {
    std::unique_ptr<SShape> copy;
    SStyle editedStyle;
    SShape *source = nullptr;
};

struct FrameHandle {
    QPointF position; // widget pixels
    HitPart code = PartNothing;
    int stop = -1; // for colour stops: the stop's index
};

// The frame around the selection: a rectangle in frame coordinates and the
// matrix that places it in the document. A drag changes only the current
// matrix (scaling included); on release the shapes follow
// start^-1 x current, and the current matrix becomes the start.
struct TransformFrame {
    QRectF rect{0, 0, -1, -1};
    SMatrix startMatrix;
    SMatrix matrix;
    QVector<FrameHandle> handles;         // the eleven handles as last painted
    QVector<FrameHandle> gradientHandles; // start and end (centre, radius, focal), then the stops
    float tolerance = 8;                  // pixels
    HitPart hitPart = PartNothing;
    PaintKind gradientMode = PaintSolid; // the gradient being edited; PaintSolid when none
    int selectedStop = -1;
    std::vector<FrameItem> items; // only while a gradient is edited

    // Back to the empty frame, out of gradient editing.
    void reset();
    // Makes the current matrix the start of the next drag.
    void commit() { startMatrix = matrix; }
    bool isEmpty() const { return !(rect.width() > 0) || !(rect.height() > 0); }
};

// A handle's position in frame coordinates (the rotate handle's is the top
// edge's: it stands off in widget pixels, see layoutHandles).
QPointF handlePosition(const QRectF &rect, HitPart code);

// The eleven handles in widget pixels, and the tolerance for this zoom.
void layoutHandles(TransformFrame &frame, const QTransform &view, float viewScale);

// Which part of the frame is under a widget point; also stored as the hit
// part. In gradient editing a stop under the point becomes the selected stop.
HitPart frameHitTest(TransformFrame &frame, const QPointF &point, const QTransform &view);

struct DragInput {
    HitPart part = PartNothing;
    SPoint current; // document coordinates
    SPoint press;
    bool snapToGrid = false;
    float gridStep = 20;
    bool keepProportions = false; // Shift alone, for corners
};

// Turns a drag into the current matrix, always starting again from the
// start matrix, so the result depends only on the press and the current
// point: scale by the eight handles (the opposite side stays), shear and
// rotate about the centre (rotation in 5 degree steps when snapping), move.
void applyDrag(TransformFrame &frame, const DragInput &input);

// 0.5 + step * trunc(v / step + 0.5), per axis.
SPoint gridSnap(const SPoint &p, float step);

// The frame as the info panel shows it.
GeometryInfo frameInfo(const TransformFrame &frame, int count, const QString &id);

// Sets the current matrix from the info panel's fields: origin, sizes along
// the axes, rotation and shear.
void applyFrameInfo(TransformFrame &frame, const GeometryInfo &info);

// What a drag does to shapes: start^-1, then current.
SMatrix frameChange(const TransformFrame &frame);

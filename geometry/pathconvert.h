#pragma once

#include "geometry/curveset.h"
#include "geometry/matrix.h"
#include "geometry/nodelist.h"

#include <QPainterPath>

// Conversions between node lists, curve sets and Qt's painter paths, which
// painting, bounds, hit tests and the text and shape builders use.

inline SPoint toPoint(const QPointF &p) { return {float(p.x()), float(p.y()), 0, 0}; }
inline QPointF toQPointF(const SPoint &p) { return {p.x, p.y}; }

// moveTo for the first node and every move node, lineTo for line nodes,
// cubicTo for each control triple; never a closeSubpath.
QPainterPath toPainterPath(const NodeList &nodes);

// Move elements become move nodes, line elements line nodes, each curve
// element and its two data elements two control nodes and an end node. Move
// and line nodes get the colour (0, 0, 0, 0), curve nodes (255, 0, 0, 255).
NodeList fromPainterPath(const QPainterPath &path);

// The same nodes placed in the frame a shape's matrix sets, each position
// mapped in double (toFrame): how a path written in document coordinates
// becomes a shape's nodes again.
NodeList fromDocumentPath(const QPainterPath &path, const SMatrix &frame);

// Each move starts a contour; lines become straight segments, curves cubics.
// New nodes are default nodes. Subpaths without pieces give no contour.
CurveSet toCurveSet(const QPainterPath &path);

// The same contours read straight from a node list, keeping its nodes.
CurveSet toCurveSet(const NodeList &nodes);

// Which segments become lines: those within the point tolerance of straight
// (isStraight), or only those exactly straight (isExactlyStraight), for
// geometry whose size the point tolerance does not fit.
enum class StraightTest { WithinTolerance, Exact };

// Every contour from its first start: straight segments as lines, others as
// cubics, no closing element (a closed contour ends on its start).
QPainterPath toPainterPath(const CurveSet &set, StraightTest straight = StraightTest::WithinTolerance);

#pragma once

#include "geometry/nodelist.h"
#include "pathops/pathresult.h"
#include "pathops/strokejoins.h"

#include <QPainterPath>

// Outline stroke: the area a pen of some width covers along a path, as
// closed contours of lines and cubics. Every line and cubic is offset by half
// the width to both sides; curves stay curves (a cubic turning by more than
// about 36 degrees between its tangents is halved, at most four times, so
// each side gets at most 16 cubics per input cubic). A closed contour gives
// an outer ring and a reversed inner ring, an open one a capped band. The
// result is meant for the nonzero fill rule; where the path does not come
// back over its own stroke (no segment shorter than a corner's inner
// overlap, no loop tighter than the width) it has no overlaps, so even-odd
// fills the same area.

// The outline of nodes (read as a node list) stroked with width, a cap and a
// join. A miter longer than miterLimit × width / 2 is bevelled, as in SVG; a
// limit of 1 or less bevels every corner. Empty for a width that is not
// positive; failed (NotFinite) for a width or a node that is not finite. Pieces
// shorter than POINT_TOLERANCE (squared) add nothing, so a single point has
// no outline. Where a direction is too short to give a normal the
// diagnostic line "BC not set" is written and the stroker carries on.
PathResult strokeOutline(const NodeList &nodes, float width, StrokeCap cap, StrokeJoin join, float miterLimit);
PathResult strokeOutline(const QPainterPath &path, float width, StrokeCap cap, StrokeJoin join, float miterLimit);

// The stroker behind strokeOutline, one contour at a time: beginContour,
// then addLine and addCubic, then completeContour; outline() holds every
// completed contour. beginContour completes an unfinished contour as open.
class OutlineStroker {
public:
    OutlineStroker(float width, StrokeCap cap, StrokeJoin join, float miterLimit);

    void beginContour(const SPoint &p);
    void addLine(const SPoint &p);
    void addCubic(const SPoint &p1, const SPoint &p2, const SPoint &p3);
    // Closes the contour with a join back to its start, or caps both ends;
    // nothing when the contour has no segment.
    void completeContour(bool close);

    const NodeList &outline() const { return outer; }

private:
    // An offset direction: the unit normal, and offset = unit × radius.
    struct Normal {
        SPoint offset, unit;
    };

    Normal joinBefore(const SPoint &p, bool isLine, float &length);
    Normal offsetCubic(const SPoint (&c)[4], const Normal &start, int depth);
    void offsetLineTo(const SPoint &p, const Normal &normal);
    void appendInnerReversed();

    float radius = 0;
    float inverseMiterLimit = 0; // 1 / miter limit for miter joins, else 0
    StrokeCap cap = CapButt;
    StrokeJoin join = JoinMiter;

    // The contour under way; set by beginContour and the first segment.
    SPoint firstPoint;  // start on the centre line
    SPoint firstOuter;  // firstPoint + first normal, where outer's move is
    Normal firstNormal; // of the first segment
    bool firstIsLine = false;
    float firstLength = 0;   // the first segment's chord, less what the join at its end took
    int contourStart = 0;    // index of the contour's move in outer

    // The latest segment; updated by every addLine and addCubic.
    SPoint previousPoint; // its end on the centre line
    Normal previousNormal; // at its end
    bool previousIsLine = false;
    float previousLength = 0; // its chord, less what the join at its start took

    int segmentCount = -1; // of the contour; 0 after beginContour, -1 once completed

    NodeList outer; // every completed contour, then the normal side of the current one
    NodeList inner; // the other side of the current contour, from its own move
};

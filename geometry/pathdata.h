#pragma once

#include "geometry/nodelist.h"

#include <QPainterPath>
#include <QString>

#include <string>
#include <string_view>

// SVG path data as the native file's `d` attributes and the clipboard carry it.

// "M" x "," y " " for the first node and every move, "L" x "," y " " for a
// line node (none when its point is written as the one before it, which a
// reader would drop), "C" and three points for a curve, then "Z" when the list has
// fewer than two nodes or ends on its first point (and its last subpath on
// its own start). A 100 x 50 rectangle at (10, 20) reads
// "M10,20 L110,20 L110,70 L10,70 L10,20 Z".
// A coordinateStep above 0 writes every coordinate as its nearest multiple:
// near zero, six digits can be finer than the float frame a reader maps a
// point into, and the step keeps what reading changes out of the text.
QString writePathData(const NodeList &nodes, double coordinateStep = 0);
// The same text as ASCII bytes, for writers that write bytes.
std::string pathDataText(const NodeList &nodes, double coordinateStep = 0);

// Reads SVG 1.1 path data (M L H V C S Q T A Z, absolute and relative) into
// path, which is cleared first. Quadratic curves and arcs become cubics. Extra
// numbers that do not fill a whole group are ignored. Parsing stops, keeping
// what was built and returning false, at any other command letter, at a
// number too large for a float, and at a point beyond kMaxPathCoordinate, so
// every coordinate that reaches the path is a finite float.
bool parsePathData(std::string_view text, QPainterPath &path);
bool parsePathData(const QString &text, QPainterPath &path);

// The largest coordinate the parser accepts. Squares of coordinates (used by
// every distance test) stay finite in float arithmetic.
constexpr double kMaxPathCoordinate = 1e18;

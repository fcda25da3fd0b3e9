#pragma once

#include <QImage>
#include <QPainterPath>
#include <QString>

// Every icon of the program as a named outline in SVG path syntax, built
// once on first use. Outlines are centred on the origin, except
// "ToolButtonGrid", which keeps the coordinates of its path data.
//
// Names: "Tool_0" ... "Tool_10" (the tools: select, direct select, pen,
// pencil, rectangle, rounded rectangle, ellipse, polygon, line, star, text),
// "Lock", "Close", "StrokeShader", "FillShader", "ToolButtonGrid",
// "ColorSlider", "ColorPicker".
namespace IconLibrary {

// Whether the library has an icon of that name.
bool contains(const QString &name);

// The outline scaled uniformly by min(w / box width, h / box height), so it
// fits a w x h box; empty for an unknown name.
QPainterPath outlineFitted(const QString &name, double w, double h);

// The outline scaled uniformly by factor; empty for an unknown name.
QPainterPath outlineScaled(const QString &name, double factor);

// A transparent size x size image with the outline fitted to 0.8 of the
// size, drawn centred as a new path shape: filled with a vertical gradient
// from (160, 160, 160) at the top edge to (80, 80, 80) at the bottom, with
// the default stroke of a new shape. With a ratio other than 1 the image
// has ratio pixels to the unit, for a screen of that density.
QImage iconImage(const QString &name, int size, qreal ratio = 1);

} // namespace IconLibrary

#pragma once

#include "geometry/array.h"
#include "geometry/matrix.h"
#include "geometry/strokestyle.h"

#include <QColor>
#include <QFont>
#include <QString>

struct SColorStop {
    float position = 0; // 0 to 1 along the gradient
    QColor color;
};

enum PaintKind { PaintSolid = 0, PaintLinear = 1, PaintRadial = 2, PaintPattern = 3 };

// A stroke or fill. The solid colour is the first stop's colour, so switching
// between solid and gradient keeps that stop as the link between the two.
// Gradient points are in the shape's local coordinates: a linear gradient
// runs from start to end; a radial one is centred on start with the radius
// |end - start| and its focus at focal.
struct SPaint {
    bool enabled = true;
    PaintKind kind = PaintSolid;
    SPoint start, end, focal;
    SArray<SColorStop> stops = defaultStops();
    int patternImageId = -1;
    SMatrix paintMatrix; // placement of the pattern image, written when painted

    QColor color() const { return stops.isEmpty() ? QColor() : stops[0].color; }
    // Sets the first stop's colour and makes the paint solid.
    void setColor(const QColor &c);

    static SArray<SColorStop> defaultStops();
};

// Stroke styles 0-11 have dashes or markers; 12 and above are plain lines.
constexpr int kStrokeStyleCount = 12;

struct SStyle {
    float strokeWidth = 1;
    StrokeJoin joinStyle = JoinMiter;
    StrokeCap capStyle = CapRound;
    float miterLimit = 2;
    int strokeStyle = 0;    // 0-11, see applyStrokeStyle
    SArray<float> dash;     // dash and gap lengths in stroke widths; empty is solid
    int markerStart = 0;    // marker kinds 1-5 at the path's start and end; 0 none
    int markerEnd = 0;
    SPaint stroke = defaultStroke();
    SPaint fill;
    bool shadowEnabled = false;
    float shadowOffsetX = 0;
    float shadowOffsetY = 2;
    float shadowBlur = 4;       // pixels
    float shadowOpacity = 160;  // 0-255
    QString fontFamily;
    int fontPointSize = 20;
    int fontWeight = -1;        // Qt font weight; -1 is the font's default
    bool fontItalic = false;    // not saved in files

    static SPaint defaultStroke();
};

// Sets the stroke style n and derives the dash and markers from it; negative
// n is ignored.
void applyStrokeStyle(SStyle &style, int n);

// How opaque the fill is for the shadow: 0 without fill, 1 for gradients and
// patterns, else the solid colour's alpha as a fraction.
float fillOpacityFactor(const SStyle &style);

// Sorts the stops by position; equal positions keep their order.
void sortStops(SPaint &paint);

// Adds a stop at t with the colour the gradient has there, keeping the stops
// sorted.
void insertStop(SPaint &paint, float t);

// Resets the gradient points of both paints across a local box of width w:
// from (-w/2, 0) to (w/2, 0), focus at the start.
void resetPaintGeometry(SStyle &style, double width);

// Font weights are kept on the scale files use, 0-99 (50 normal, 75 bold),
// and -1 for the font's default; Qt 6 counts 100-900.
int qtFontWeight(int weight);
int fileFontWeight(int qtWeight);

// The font a text of this style is set in.
QFont styleFont(const SStyle &style);

// `count` copies of a's style whose stroke width, stroke paint and fill paint
// (colours, gradient points and stop colours) are mixed with b's, step j
// weighted as a blend's step j (stepWeight).
SArray<SStyle> interpolateStyle(const SStyle &a, const SStyle &b, int count);

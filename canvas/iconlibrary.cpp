// The icon outlines, drawn in SVG path data and read once into shapes.
#include "canvas/iconlibrary.h"

#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"
#include "model/document.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>

namespace {

// Both members point into string literals, which last for the whole run, so the table copies no
// text.
struct IconSource {
    const char *name;
    std::string_view pathData;
};

// Outlines are filled odd-even, so an outline icon is an outer contour with
// an inner one. The tool icons are drawn in a 40-unit box because tool
// buttons show them at 0.6 of their size, with strokes 3.5 units wide; the
// slider handle has the 18 x 20 size its slider lays it out in; the others
// are fitted wherever they are used. "StrokeShader" and "FillShader" share
// one square so the stroke and fill selectors line up, and "ToolButtonGrid"
// is placed on the tool panel as is.
constexpr IconSource kIcons[] = {
    {"Tool_0",
     "M8,2 L8,34 L15.5,26.5 L21,38 L25.5,36 L20,24.5 L30,24.5 Z"},
    {"Tool_1",
     "M1,1 L14,1 L14,14 L1,14 Z M4.2,4.2 L10.8,4.2 L10.8,10.8 L4.2,10.8 Z M16,15.5 "
     "L16,40.7 L21.88,34.82 L26.19,43.85 L29.76,42.28 L25.45,33.25 L33.33,33.25 Z"},
    {"Tool_2",
     "M12.5,2 L27.5,2 C28.33,2 29,2.67 29,3.5 L29,7 C29,7.83 28.33,8.5 27.5,8.5 L12.5,8.5 "
     "C11.67,8.5 11,7.83 11,7 L11,3.5 C11,2.67 11.67,2 12.5,2 Z M20,39 C16,33 8,27 8,20 "
     "L12,11 L28,11 L32,20 C32,27 24,33 20,39 Z M19.1,33.5 L19.1,23.17 C17.52,22.73 "
     "16.5,21.18 16.73,19.55 C16.96,17.91 18.35,16.7 20,16.7 C21.65,16.7 23.04,17.91 "
     "23.27,19.55 C23.5,21.18 22.48,22.73 20.9,23.17 L20.9,33.5 Z"},
    {"Tool_3",
     "M0,0 L3.89,-11.67 L11.67,-3.89 Z M3.27,-3.8 L4.72,-8.15 L8.15,-4.72 L3.8,-3.27 Z "
     "M5.16,-12.94 L22.98,-30.76 L30.76,-22.98 L12.94,-5.16 Z M24.25,-32.03 L27.22,-35 "
     "C28.99,-36.77 31.11,-36.77 32.17,-35.71 L35.71,-32.17 C36.77,-31.11 36.77,-28.99 "
     "35,-27.22 L32.03,-24.25 Z"},
    {"Tool_4",
     "M4,4 L36,4 L36,36 L4,36 Z M7.5,7.5 L32.5,7.5 L32.5,32.5 L7.5,32.5 Z"},
    {"Tool_5",
     "M13,4 L27,4 C31.97,4 36,8.03 36,13 L36,27 C36,31.97 31.97,36 27,36 L13,36 C8.03,36 "
     "4,31.97 4,27 L4,13 C4,8.03 8.03,4 13,4 Z M13,7.5 L27,7.5 C30.04,7.5 32.5,9.96 "
     "32.5,13 L32.5,27 C32.5,30.04 30.04,32.5 27,32.5 L13,32.5 C9.96,32.5 7.5,30.04 7.5,27 "
     "L7.5,13 C7.5,9.96 9.96,7.5 13,7.5 Z"},
    {"Tool_6",
     "M37,20 C37,29.39 29.39,37 20,37 C10.61,37 3,29.39 3,20 C3,10.61 10.61,3 20,3 "
     "C29.39,3 37,10.61 37,20 Z M33.5,20 C33.5,27.46 27.46,33.5 20,33.5 C12.54,33.5 "
     "6.5,27.46 6.5,20 C6.5,12.54 12.54,6.5 20,6.5 C27.46,6.5 33.5,12.54 33.5,20 Z"},
    {"Tool_7",
     "M38.5,20 L29.25,36.02 L10.75,36.02 L1.5,20 L10.75,3.98 L29.25,3.98 Z M34.46,20 "
     "L27.23,32.52 L12.77,32.52 L5.54,20 L12.77,7.48 L27.23,7.48 Z"},
    {"Tool_8",
     "M-18.21,15.73 L15.73,-18.21 C16.42,-18.89 17.52,-18.89 18.21,-18.21 C18.89,-17.52 "
     "18.89,-16.42 18.21,-15.73 L-15.73,18.21 C-16.42,18.89 -17.52,18.89 -18.21,18.21 "
     "C-18.89,17.52 -18.89,16.42 -18.21,15.73 Z"},
    {"Tool_9",
     "M20,0.5 L24.81,13.37 L38.55,13.97 L27.79,22.53 L31.46,35.78 L20,28.19 L8.54,35.78 "
     "L12.21,22.53 L1.45,13.97 L15.19,13.37 Z M20,9.07 L22.7,16.28 L30.4,16.62 "
     "L24.37,21.42 L26.43,28.85 L20,24.59 L13.57,28.85 L15.63,21.42 L9.6,16.62 L17.3,16.28 Z"},
    {"Tool_10",
     "M4,2 L36,2 L36,12 L34.3,12 C34.3,9.2 32.8,7.8 30,7.8 L23,7.8 L23,32 C23,33.4 24,34.2 "
     "25.5,34.4 L27.5,34.7 L27.5,36.5 L12.5,36.5 L12.5,34.7 L14.5,34.4 C16,34.2 17,33.4 "
     "17,32 L17,7.8 L10,7.8 C7.2,7.8 5.7,9.2 5.7,12 L4,12 Z"},
    {"Lock",
     "M5,18 L9,18 L9,12 C9,5.92 13.92,1 20,1 C26.08,1 31,5.92 31,12 L31,18 L35,18 L35,35.5 "
     "C35,37.43 33.43,39 31.5,39 L8.5,39 C6.57,39 5,37.43 5,35.5 Z M12.5,18 L12.5,12 "
     "C12.5,7.86 15.86,4.5 20,4.5 C24.14,4.5 27.5,7.86 27.5,12 L27.5,18 Z M18.9,33.5 "
     "L18.9,29.07 C17.68,28.55 16.99,27.24 17.26,25.94 C17.52,24.64 18.67,23.7 20,23.7 "
     "C21.33,23.7 22.48,24.64 22.74,25.94 C23.01,27.24 22.32,28.55 21.1,29.07 L21.1,33.5 Z"},
    {"Close",
     "M20,17.45 L33.45,4 L36,6.55 L22.55,20 L36,33.45 L33.45,36 L20,22.55 L6.55,36 "
     "L4,33.45 L17.45,20 L4,6.55 L6.55,4 Z"},
    {"StrokeShader",
     "M99,134.5 L230,134.5 L230,265.5 L99,265.5 Z M139,174.5 L190,174.5 L190,225.5 "
     "L139,225.5 Z"},
    {"FillShader",
     "M99,134.5 L230,134.5 L230,265.5 L99,265.5 Z"},
    {"ToolButtonGrid",
     "M55.5,0.5 C55.5,0.5 55.5,250.5 55.5,250.5 M5.5,50.5 C5.5,50.5 105.5,50.5 105.5,50.5 "
     "M105.5,100.5 C105.5,100.5 5.5,100.5 5.5,100.5 M5.5,150.5 C5.5,150.5 105.5,150.5 "
     "105.5,150.5 M105.5,200.5 C105.5,200.5 5.5,200.5 5.5,200.5 M5.5,250.5 C5.5,250.5 "
     "105.5,250.5 105.5,250.5 "},
    {"ColorSlider",
     "M0,10 L7,0 L16,0 C17.1,0 18,0.9 18,2 L18,18 C18,19.1 17.1,20 16,20 L7,20 Z"},
    {"ColorPicker",
     "M0,0 L2.12,-4.95 L15.56,-18.38 L14.28,-19.66 L16.4,-21.78 L14.14,-24.04 "
     "L16.97,-26.87 L18.03,-25.81 L22.98,-30.76 C25.81,-33.59 29.7,-33.94 31.82,-31.82 "
     "C33.94,-29.7 33.59,-25.81 30.76,-22.98 L25.81,-18.03 L26.87,-16.97 L24.04,-14.14 "
     "L21.78,-16.4 L19.66,-14.28 L18.38,-15.56 L4.95,-2.12 Z"},
};

// The grid lines are drawn over the tool panel where their coordinates say.
const QLatin1String kAbsoluteIcon("ToolButtonGrid");

using IconTable = std::map<QString, std::unique_ptr<SShape>>;

// Builds the shape that the outline functions later read. Just its nodes are used by localOutline,
// so a position that setPathFromDocument puts into the shape's matrix does not show in the
// outline, while the absolute icon has its position in the nodes themselves.
std::unique_ptr<SShape> makeIcon(const IconSource &source)
{
    QPainterPath path;
    parsePathData(source.pathData, path);
    auto shape = std::make_unique<SShape>();
    if (kAbsoluteIcon == QLatin1String(source.name)) {
        shape->nodes = fromPainterPath(path);
        // Nodes assigned directly do not bring bounds with them, so these are set by hand.
        shape->bounds = boundingRect(shape->nodes);
    } else {
        shape->setPathFromDocument(path);
    }
    return shape;
}

const IconTable &icons()
{
    // The first call, from whichever function makes it, parses the whole table. C++ runs the
    // initialiser of a local static once even when threads compete, and the shapes then stay until
    // the program ends, so references into the table remain valid.
    static const IconTable table = [] {
        IconTable built;
        for (const IconSource &source : kIcons)
            built.emplace(QLatin1String(source.name), makeIcon(source));
        return built;
    }();
    return table;
}

// The shape's own outline in its local frame.
QPainterPath localOutline(const QString &name)
{
    const auto found = icons().find(name);
    // An unknown name gives an empty path, not an error. The functions below pass it through their
    // scaling, where it stays empty.
    return found == icons().end() ? QPainterPath() : toPainterPath(found->second->nodes);
}

} // namespace

namespace IconLibrary {

// A name must match exactly, including case, as the map compares whole strings.
bool contains(const QString &name)
{
    return icons().count(name) > 0;
}

// The scaling is about the origin and the result is not moved, so a caller that needs it in a
// certain place translates it, as iconImage does.
QPainterPath outlineFitted(const QString &name, double w, double h)
{
    const QPainterPath path = localOutline(name);
    const QRectF box = path.boundingRect();
    // A box flat in one direction (a single line) is fitted by the other.
    double factor = 0;
    // The smaller factor keeps both sides within the limits: a 28 x 20 outline in a 56 x 60 box is
    // scaled by min(2, 3) = 2, to 56 x 40. The tests also keep a zero width or height out of the
    // divisions.
    if (box.width() > 0 && box.height() > 0)
        factor = std::min(w / box.width(), h / box.height());
    else if (box.width() > 0)
        factor = w / box.width();
    else if (box.height() > 0)
        factor = h / box.height();
    return QTransform::fromScale(factor, factor).map(path);
}

// The factor applies to the drawn units without measuring the outline, so icons drawn to a common
// size keep their relative sizes: at 0.6 a side of 40 units becomes 24.
QPainterPath outlineScaled(const QString &name, double factor)
{
    return QTransform::fromScale(factor, factor).map(localOutline(name));
}

QImage iconImage(const QString &name, int size, qreal ratio)
{
    // Written as a negated comparison so that a ratio that is not a number is refused as well.
    if (size <= 0 || !(ratio > 0))
        return QImage();
    // Size 16 at ratio 1.5 gives 24 pixels a side. Once the image knows its ratio, the painter
    // works in units from 0 to 16, so all the geometry below uses size and not pixels.
    const int pixels = qRound(size * ratio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::transparent);
    // At size 16 the outline gets a box of 12.8 units, which leaves at least 1.6 free on each side
    // for the stroke.
    const QPainterPath fitted = outlineFitted(name, 0.8 * size, 0.8 * size);
    // An unknown name ends here with a transparent image of the full size, while a bad size or
    // ratio gives a null one.
    if (fitted.isEmpty())
        return image;

    // The document serves only to make a shape with the defaults of a new one; it goes away when
    // the function returns.
    SDocument document;
    SShape *shape = document.newShape();
    const QPointF centre(size / 2.0, size / 2.0);
    // The box of the fitted outline need not be centred on the origin, so its actual centre is
    // moved to the middle of the image.
    shape->setPathFromDocument(fitted.translated(centre - fitted.boundingRect().center()));
    // Gradient points are local: map the image's top and bottom edges there.
    const SMatrix toLocal = inverse(shape->matrix);
    SPaint &fill = shape->style.fill;
    fill.enabled = true;
    fill.kind = PaintLinear;
    // The gradient spans the image, not the outline, so icons of different heights share the same
    // shading. An outline that fills its 0.8 runs from 0.1 to 0.9 of the line, which is grey 152
    // to 88.
    fill.start = transform({float(centre.x()), 0, 0, 0}, toLocal);
    fill.end = transform({float(centre.x()), float(size), 0, 0}, toLocal);
    // Stops the new shape may already have are removed, so that just the two below take part.
    fill.stops.clear();
    fill.stops.append({0, QColor(160, 160, 160)});
    fill.stops.append({1, QColor(80, 80, 80)});

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    shape->paint(painter);
    return image;
}

} // namespace IconLibrary

#include "geometry/pathdata.h"

#include "geometry/realformat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Writes x "," y " " at out, each a multiple of step when one is given.
char *writePoint(char *out, const SPathNode &n, double step)
{
    auto onStep = [step](float v) { return step > 0 ? std::round(double(v) / step) * step : double(v); };
    out = writeReal(out, onStep(n.x));
    *out++ = ',';
    out = writeReal(out, onStep(n.y));
    *out++ = ' ';
    return out;
}

// The most one step writes: a letter and three points.
constexpr size_t kMaxStepText = 1 + 3 * (2 * kRealTextSize + 2);

} // namespace

QString writePathData(const NodeList &nodes, double coordinateStep)
{
    const std::string text = pathDataText(nodes, coordinateStep);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

std::string pathDataText(const NodeList &nodes, double coordinateStep)
{
    std::string out(size_t(nodes.count) * 20 + kMaxStepText + 1, '\0');
    char *at = out.data();
    int lastStart = 0;
    // Where the text of the last point written starts, and its length: a
    // line to a point that reads back as that same point is left out, as a
    // reader drops it (a painter path never holds a line of no length).
    size_t lastPoint = 0, lastPointSize = 0, previousPoint = 0, previousPointSize = 0;
    size_t startPoint = 0, startPointSize = 0; // of the last subpath
    auto notePoint = [&](const char *from) {
        previousPoint = lastPoint;
        previousPointSize = lastPointSize;
        lastPoint = size_t(from - out.data());
        lastPointSize = size_t(at - from);
    };
    auto sameText = [&out](size_t a, size_t aSize, size_t b, size_t bSize) {
        return aSize == bSize && std::memcmp(out.data() + a, out.data() + b, aSize) == 0;
    };
    walkNodes(nodes, [&](const NodeStep &step) {
        if (size_t(at - out.data()) + kMaxStepText > out.size()) {
            const size_t used = size_t(at - out.data());
            out.resize(out.size() * 2);
            at = out.data() + used;
        }
        switch (step.kind) {
        case NodeStep::Move: {
            lastStart = step.from;
            *at++ = 'M';
            char *point = at;
            at = writePoint(at, nodes[step.from], coordinateStep);
            notePoint(point);
            startPoint = lastPoint;
            startPointSize = lastPointSize;
            break;
        }
        case NodeStep::Line: {
            char *letter = at++;
            *letter = 'L';
            at = writePoint(at, nodes[step.to], coordinateStep);
            const size_t point = size_t(letter + 1 - out.data());
            if (sameText(point, size_t(at - letter - 1), lastPoint, lastPointSize))
                at = letter;
            else
                notePoint(letter + 1);
            break;
        }
        case NodeStep::Curve: {
            *at++ = 'C';
            char *point = at;
            for (int i = step.from + 1; i <= step.to; ++i) {
                point = at;
                at = writePoint(at, nodes[i], coordinateStep);
            }
            notePoint(point);
            break;
        }
        }
    });
    // "Z" marks a list that ends on its first point. A reader closes the last
    // subpath back to its own start, so a list whose last subpath ends
    // elsewhere gets no "Z": it would come back with an extra side.
    // A last point near the start is written as the start, so that closing
    // adds no side of a few millionths when the text is read back; unless
    // it ends a piece from the start itself, which would then go nowhere
    // (and a reader would drop it).
    size_t end = size_t(at - out.data());
    if (isClosed(nodes) && (nodes.count < 2 || isNear(position(nodes[lastStart]), position(nodes.last())))) {
        const bool pieceFromStart = sameText(previousPoint, previousPointSize, startPoint, startPointSize);
        if (!sameText(lastPoint, lastPointSize, startPoint, startPointSize) && !pieceFromStart) {
            out.resize(std::max(out.size(), lastPoint + startPointSize + 1));
            std::memmove(out.data() + lastPoint, out.data() + startPoint, startPointSize);
            end = lastPoint + startPointSize;
        }
        out[end++] = 'Z';
    }
    out.resize(end);
    return out;
}

namespace {

bool inRange(const QPointF &q)
{
    return std::fabs(q.x()) <= kMaxPathCoordinate && std::fabs(q.y()) <= kMaxPathCoordinate;
}

// The centre parameterisation of an elliptical arc and its cubic pieces,
// each spanning at most a quarter turn. Radii too small for the end points
// grow until they reach; a zero radius makes the arc a line. An arc whose
// control points would reach beyond kMaxPathCoordinate (a radius of 1e20
// between two near points) adds nothing and returns false.
bool arcTo(QPainterPath &path, const QPointF &from, double rx, double ry, double degrees, bool large, bool sweep,
           const QPointF &to)
{
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (from == to)
        return true;
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return true;
    }
    const double phi = degrees * M_PI / 180, c = std::cos(phi), s = std::sin(phi);
    const double hx = (from.x() - to.x()) / 2, hy = (from.y() - to.y()) / 2;
    const double x1 = c * hx + s * hy, y1 = -s * hx + c * hy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double k = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    if (large == sweep)
        k = -k;
    const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
    const double cx = c * cx1 - s * cy1 + (from.x() + to.x()) / 2;
    const double cy = s * cx1 + c * cy1 + (from.y() + to.y()) / 2;
    const double theta = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
    double delta = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - theta;
    if (sweep && delta < 0)
        delta += 2 * M_PI;
    else if (!sweep && delta > 0)
        delta -= 2 * M_PI;
    const int pieces = std::max(1, int(std::ceil(std::fabs(delta) / (M_PI / 2) - 1e-9)));
    const double step = delta / pieces, t = 4.0 / 3 * std::tan(step / 4);
    auto at = [&](double a) { // the point and derivative on the ellipse
        const double ex = rx * std::cos(a), ey = ry * std::sin(a);
        const double dx = -rx * std::sin(a), dy = ry * std::cos(a);
        return std::pair{QPointF(c * ex - s * ey + cx, s * ex + c * ey + cy), QPointF(c * dx - s * dy, s * dx + c * dy)};
    };
    std::array<QPointF, 12> controls; // at most four pieces of three points
    for (int i = 0; i < pieces; ++i) {
        const auto [p0, d0] = at(theta + i * step);
        const auto [p1, d1] = at(theta + (i + 1) * step);
        controls[size_t(3 * i)] = p0 + t * d0;
        controls[size_t(3 * i + 1)] = p1 - t * d1;
        controls[size_t(3 * i + 2)] = i + 1 == pieces ? to : p1;
    }
    if (!std::all_of(controls.begin(), controls.begin() + 3 * pieces, inRange))
        return false;
    for (int i = 0; i < pieces; ++i)
        path.cubicTo(controls[size_t(3 * i)], controls[size_t(3 * i + 1)], controls[size_t(3 * i + 2)]);
    return true;
}

// Reads path data command by command. The current point, the subpath start
// and the last control points live here, in double like QPainterPath's.
class PathDataParser {
public:
    PathDataParser(std::string_view text, QPainterPath &path)
        : p(text.data()), end(text.data() + text.size()), path(path) {}

    bool run()
    {
        for (;;) {
            skipSpace();
            if (p == end)
                return true;
            const char command = *p++;
            if (!runCommand(command))
                return false;
        }
    }

private:
    enum class Group { Complete, None, Stop };

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

    void skipSpace()
    {
        while (p < end && isSpace(*p))
            ++p;
    }

    static int groupSize(char upper)
    {
        switch (upper) {
        case 'M': case 'L': case 'T': return 2;
        case 'H': case 'V': return 1;
        case 'C': return 6;
        case 'S': case 'Q': return 4;
        case 'A': return 7;
        case 'Z': return 0;
        default: return -1;
        }
    }

    // The next number, after white space and, where allowed, one comma.
    NumberScan nextNumber(double &value, bool commaAllowed)
    {
        skipSpace();
        if (commaAllowed && p < end && *p == ',') {
            ++p;
            skipSpace();
        }
        return scanNumber(p, end, value);
    }

    // An arc's flag: one digit, 0 or 1, which needs no separator after it
    // ("a5,5 0 01 10,10").
    NumberScan nextFlag(double &value)
    {
        skipSpace();
        if (p < end && *p == ',') {
            ++p;
            skipSpace();
        }
        if (p == end || (*p != '0' && *p != '1'))
            return NumberScan::NotANumber;
        value = *p++ - '0';
        return NumberScan::Ok;
    }

    // Reads the next group of n numbers. A comma may come before every
    // number but the first after the command letter.
    Group readGroup(int n, double *v, bool firstGroup, bool arc)
    {
        for (int i = 0; i < n; ++i) {
            const bool flag = arc && (i == 3 || i == 4);
            switch (flag ? nextFlag(v[i]) : nextNumber(v[i], i > 0 || !firstGroup)) {
            case NumberScan::Ok: break;
            case NumberScan::OutOfRange: return Group::Stop;
            case NumberScan::NotANumber: return Group::None;
            }
        }
        return Group::Complete;
    }

    // Skips the numbers left after the command's last complete group;
    // false when one of them is out of range.
    bool skipNumbers()
    {
        double ignored;
        for (;;) {
            switch (nextNumber(ignored, true)) {
            case NumberScan::Ok: break;
            case NumberScan::OutOfRange: return false;
            case NumberScan::NotANumber: return true;
            }
        }
    }

    bool runCommand(char command)
    {
        const bool relative = command >= 'a' && command <= 'z';
        const char upper = relative ? char(command - 'a' + 'A') : command;
        const int n = groupSize(upper);
        if (n < 0)
            return false;
        if (n == 0) {
            closeSubpath();
            previous = command;
            return skipNumbers();
        }
        bool first = true;
        double v[7];
        for (;;) {
            const Group group = readGroup(n, v, first, upper == 'A');
            if (group == Group::Stop)
                return false;
            if (group == Group::None)
                return skipNumbers();
            if (!apply(upper, relative, first, v))
                return false;
            previous = command;
            first = false;
        }
    }

    QPointF point(bool relative, double x, double y) const
    {
        return relative ? QPointF(current.x() + x, current.y() + y) : QPointF(x, y);
    }

    // Whether the group before this one was one of the given commands.
    bool previousWas(const char *commands) const
    {
        for (; *commands; ++commands) {
            if (previous == *commands)
                return true;
        }
        return false;
    }

    // Applies one complete group; false when a point is out of range.
    bool apply(char upper, bool relative, bool first, const double *v)
    {
        QPointF c1, c2, to;
        switch (upper) {
        case 'M':
        case 'L':
            to = point(relative, v[0], v[1]);
            break;
        case 'H':
            to = QPointF(relative ? current.x() + v[0] : v[0], current.y());
            break;
        case 'V':
            to = QPointF(current.x(), relative ? current.y() + v[0] : v[0]);
            break;
        case 'C':
            c1 = point(relative, v[0], v[1]);
            c2 = point(relative, v[2], v[3]);
            to = point(relative, v[4], v[5]);
            break;
        case 'S':
            c1 = previousWas("CcSs") ? 2 * current - lastCubicControl : current;
            c2 = point(relative, v[0], v[1]);
            to = point(relative, v[2], v[3]);
            break;
        case 'Q':
            c1 = point(relative, v[0], v[1]);
            to = point(relative, v[2], v[3]);
            break;
        case 'T':
            c1 = previousWas("QqTt") ? 2 * current - lastQuadControl : current;
            to = point(relative, v[0], v[1]);
            break;
        case 'A':
            to = point(relative, v[5], v[6]);
            break;
        }
        if (!inRange(c1) || !inRange(c2) || !inRange(to))
            return false;

        switch (upper) {
        case 'M':
            if (first) {
                path.moveTo(to);
                subpathStart = to;
            } else {
                path.lineTo(to); // pairs after a move's first are lines
            }
            break;
        case 'L': case 'H': case 'V':
            path.lineTo(to);
            break;
        case 'C': case 'S':
            path.cubicTo(c1, c2, to);
            lastCubicControl = c2;
            break;
        case 'Q': case 'T':
            path.quadTo(c1, to);
            lastQuadControl = c1;
            break;
        case 'A':
            if (!arcTo(path, current, v[0], v[1], v[2], v[3] != 0, v[4] != 0, to))
                return false;
            break;
        }
        current = to;
        return true;
    }

    void closeSubpath()
    {
        path.closeSubpath();
        current = subpathStart;
    }

    const char *p;
    const char *end;
    QPainterPath &path;
    QPointF current, subpathStart, lastCubicControl, lastQuadControl;
    char previous = 0; // command letter of the last group applied
};

} // namespace

bool parsePathData(std::string_view text, QPainterPath &path)
{
    path = QPainterPath();
    return PathDataParser(text, path).run();
}

bool parsePathData(const QString &text, QPainterPath &path)
{
    const QByteArray latin = text.toLatin1();
    return parsePathData(std::string_view(latin.constData(), size_t(latin.size())), path);
}

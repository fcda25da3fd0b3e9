/*
 * Snaps a drag to nearby guide values, each axis on its own. Boxes become records of three x and
 * three y values; snapToGuides displaces the moving records by the drag so far and looks up the
 * nearest candidate for each by binary search. The static records must therefore be sorted with
 * sortStatics before the first snap, while setMoving sorts the home copy itself.
 */
#include "canvas/smartguides.h"

#include <algorithm>
#include <cmath>

namespace {

bool byValue(const GuideRecord &a, const GuideRecord &b) { return a.value < b.value; }

struct Match {
    bool found = false;
    GuideRecord candidate;
    GuideRecord moving;
    float distance = 999999;
};

// The candidate nearest to a value in a sorted list.
const GuideRecord *nearest(const SArray<GuideRecord> &sorted, float value)
{
    // Null tells bestMatch that there is nothing to snap to on this axis.
    if (sorted.isEmpty())
        return nullptr;
    const GuideRecord key{value, 0, 0};
    const GuideRecord *above = std::lower_bound(sorted.begin(), sorted.end(), key, byValue);
    if (above == sorted.end())
        return &sorted.last();
    if (above == sorted.begin())
        return above;
    const GuideRecord *below = above - 1;
    // A tie goes to the lower value: 5 between 4 and 6 gives 4.
    return value - below->value <= above->value - value ? below : above;
}

Match bestMatch(const SArray<GuideRecord> &candidates, const SArray<GuideRecord> &moving, float shift,
                float tolerance)
{
    Match best;
    for (const GuideRecord &m : moving) {
        const GuideRecord *c = nearest(candidates, m.value + shift);
        if (!c)
            break;
        const float distance = std::fabs(c->value - (m.value + shift));
        // Both tests are strict, so a distance equal to the tolerance doesn't snap, and of equally
        // near pairs the first moving record's wins.
        if (distance < tolerance && distance < best.distance)
            best = {true, *c, m, distance};
    }
    return best;
}

// Snaps one axis; returns the correction and, through match, the pair.
float snapAxis(const SArray<GuideRecord> &statics, const SArray<GuideRecord> &home, const SArray<GuideRecord> &moving,
               float shift, float tolerance, Match &match)
{
    // The start positions are tried only when no static record is within tolerance, even if one of
    // them is nearer.
    match = bestMatch(statics, moving, shift, tolerance);
    if (!match.found)
        match = bestMatch(home, moving, shift, tolerance);
    // A record that started at 10 and is dragged by 4 stands at 14; a candidate at 15 gives a
    // correction of 1.
    return match.found ? match.candidate.value - (match.moving.value + shift) : 0;
}

// The line through value along the other axis, over both records' extents;
// the moving record's extent is where the drag has taken it.
std::pair<float, float> span(const Match &m, float otherShift)
{
    const auto ends = {m.candidate.extentMin, m.candidate.extentMax, m.moving.extentMin + otherShift,
                       m.moving.extentMax + otherShift};
    return {std::min(ends), std::max(ends)};
}

void sortRecords(GuideLists &lists)
{
    std::sort(lists.xs.begin(), lists.xs.end(), byValue);
    std::sort(lists.ys.begin(), lists.ys.end(), byValue);
}

} // namespace

void addGuideRecords(const QRectF &box, GuideLists &lists)
{
    const float left = float(box.left()), right = float(box.right()), top = float(box.top()),
                bottom = float(box.bottom());
    for (float x : {left, float(box.center().x()), right})
        lists.xs.append({x, top, bottom});
    for (float y : {top, float(box.center().y()), bottom})
        lists.ys.append({y, left, right});
}

GuideLists guideCandidates(const SLayer &layer)
{
    GuideLists lists;
    for (const SShape *shape : layer.shapes)
        addGuideRecords(shape->documentOutline().boundingRect(), lists);
    return lists;
}

void SmartGuides::sortStatics()
{
    sortRecords(statics);
}

void SmartGuides::setMoving(const GuideLists &records)
{
    // Only home is searched, so only it needs sorting; moving is walked from end to end in any
    // order.
    moving = records;
    home = records;
    sortRecords(home);
}

SPoint snapToGuides(SmartGuides &g, const SPoint &press, const SPoint &current, float tolerance)
{
    SPoint snapped = current;
    Match mx, my;
    snapped.x += snapAxis(g.statics.xs, g.home.xs, g.moving.xs, current.x - press.x, tolerance, mx);
    snapped.y += snapAxis(g.statics.ys, g.home.ys, g.moving.ys, current.y - press.y, tolerance, my);
    g.vertical = mx.found;
    g.horizontal = my.found;
    if (g.vertical) {
        // Both axes are snapped before either line is built, so the line's ends follow the
        // corrected position on the other axis.
        const auto [from, to] = span(mx, snapped.y - press.y);
        g.verticalLine = QLineF(mx.candidate.value, from, mx.candidate.value, to);
    }
    if (g.horizontal) {
        const auto [from, to] = span(my, snapped.x - press.x);
        g.horizontalLine = QLineF(from, my.candidate.value, to, my.candidate.value);
    }
    return snapped;
}

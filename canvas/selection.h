#pragma once

#include "geometry/array.h"
#include "geometry/nodelist.h"
#include "geometry/pathnode.h"

#include <QSet>

#include <map>
#include <utility>

class SShape;

// The selected shapes in the order they were selected, with a set beside
// the list so that membership is cheap for large selections.
class ShapeSelection {
public:
    const SArray<SShape *> &shapes() const { return list; }
    int count() const { return list.count; }
    bool isEmpty() const { return list.isEmpty(); }
    SShape *first() const { return list.isEmpty() ? nullptr : list.first(); }
    bool contains(const SShape *shape) const { return members.contains(shape); }

    void add(SShape *shape)
    {
        if (!members.contains(shape)) {
            members.insert(shape);
            list.append(shape);
        }
    }
    void clear()
    {
        list.clear();
        members.clear();
    }
    // Keeps the shapes for which keep(shape) holds, in their order.
    template <typename Keep>
    void filter(Keep &&keep)
    {
        const SArray<SShape *> old = list;
        clear();
        for (SShape *shape : old) {
            if (keep(shape))
                add(shape);
        }
    }

private:
    SArray<SShape *> list;
    QSet<const SShape *> members;
};

// Selected points, keyed by their document position; a moved point is
// selected again under its new key, so the selection follows it.
using PointKey = std::pair<float, float>;
using PointSelection = std::map<PointKey, SPathNode>;

inline PointKey pointKey(const SPoint &p) { return {p.x, p.y}; }
inline SPoint keyPoint(const PointKey &k) { return {k.first, k.second, 0, 0}; }

// The selected point at p, allowing for the rounding of the transforms that
// map points to the canvas and back.
inline PointSelection::const_iterator findPoint(const PointSelection &points, const SPoint &p)
{
    constexpr float window = 0.01f; // wider than POINT_TOLERANCE's distance
    auto it = points.lower_bound(pointKey(p - SPoint{window, 0, 0, 0}));
    for (; it != points.end() && it->first.first <= p.x + window; ++it) {
        if (isNear(keyPoint(it->first), p))
            return it;
    }
    return points.end();
}

// The anchors and handles of a shape on the canvas; a mesh's nodes and
// their handles; nothing for a shape drawn from its frame (text, image).
NodeList documentPoints(const SShape *shape);

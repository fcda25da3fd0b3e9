#pragma once

#include "geometry/nodelist.h"

#include <QColor>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QTest>

// Shared comparisons for tests: positions, boxes and colours within a
// tolerance, and readable dumps for failure messages.

inline bool near(const SPoint &a, const SPoint &b, float tolerance = 1e-4f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

inline QString describe(const SPoint &p)
{
    return QStringLiteral("(%1, %2, %3)").arg(p.x).arg(p.y).arg(p.z);
}

inline QString describe(const NodeList &nodes)
{
    QString text;
    for (const SPathNode &n : nodes)
        text += QStringLiteral("%1:(%2,%3) ").arg(n.kind).arg(n.x).arg(n.y);
    return text;
}

// Boxes whose edges lie within the tolerance of each other.
inline bool near(const QRectF &a, const QRectF &b, double tolerance = 0.01)
{
    return std::fabs(a.left() - b.left()) <= tolerance && std::fabs(a.top() - b.top()) <= tolerance
        && std::fabs(a.right() - b.right()) <= tolerance && std::fabs(a.bottom() - b.bottom()) <= tolerance;
}

// Points no farther apart than the tolerance.
inline bool near(const QPointF &a, const QPointF &b, double tolerance = 0.01)
{
    return QLineF(a, b).length() <= tolerance;
}

// Colours whose every channel, alpha too, lies within the tolerance.
inline bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

inline QString describe(const QRectF &r)
{
    return QStringLiteral("(%1, %2) - (%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

// Node lists built from (kind, x, y) triples.
struct NodeSpec {
    int kind;
    float x, y;
};

inline NodeList makeNodes(std::initializer_list<NodeSpec> specs)
{
    NodeList nodes;
    for (const NodeSpec &s : specs)
        nodes.append(nodeAt({s.x, s.y, 0, 0}, s.kind));
    return nodes;
}

Q_DECLARE_METATYPE(SPoint)
Q_DECLARE_METATYPE(NodeList)

#define QVERIFY_NEAR(a, b, tol) QVERIFY2(near((a), (b), (tol)), qPrintable(describe(a) + " != " + describe(b)))

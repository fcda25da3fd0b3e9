#pragma once

#include <QMap>
#include <QString>

// What a plain SVG file holds that the document cannot keep, counted by
// kind ("filter", "mask", "external image"), for the read report.
class SvgSimplifications {
public:
    void add(const QString &what) { ++counts[what]; }
    void add(const SvgSimplifications &other);
    bool isEmpty() const { return counts.isEmpty(); }
    // "2 × filter, 1 × pattern", in the order of the kinds' names.
    QString summary() const;

private:
    QMap<QString, int> counts;
};

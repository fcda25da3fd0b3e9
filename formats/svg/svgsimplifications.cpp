/*
 * Merges tallies by adding the counts of equal kinds, a missing kind starting at 0, and writes
 * them out in the map's sorted order.
 */
#include "formats/svg/svgsimplifications.h"

#include <QStringList>

QString SvgSimplifications::summary() const
{
    QStringList parts;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        parts << QStringLiteral("%1 × %2").arg(it.value()).arg(it.key());
    return parts.join(QStringLiteral(", "));
}

void SvgSimplifications::add(const SvgSimplifications &other)
{
    for (auto it = other.counts.begin(); it != other.counts.end(); ++it)
        counts[it.key()] += it.value();
}

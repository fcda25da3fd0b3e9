#pragma once

#include <QColor>
#include <QStringView>

#include <optional>

// A CSS colour: the 147 names, #rgb, #rrggbb, rgb() and rgba() with numbers
// or percentages, hsl() and hsla(), "currentColor" (as current) and
// "transparent". Nothing for anything else.
std::optional<QColor> parseSvgColor(QStringView text, const QColor &current);

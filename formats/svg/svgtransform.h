#pragma once

#include <QStringView>
#include <QTransform>

// A transform list ("translate(10) rotate(30 5 5) scale(2)"), applied left
// to right as SVG composes it. Reading stops at the first item that does
// not parse, keeping those before it.
QTransform parseSvgTransform(QStringView text);

// How much a transform scales lengths, on average over directions.
double averageScale(const QTransform &transform);

#pragma once

#include "geometry/matrix.h"

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>

// Values as the native file writes and reads them.

// "#rrggbb" in lower case; the alpha goes separately.
QString colorText(const QColor &color);

// How the native file embeds a bitmap: a PNG as a data URL.
inline const QString kPngDataPrefix = QStringLiteral("data:image/png;base64,");

// "matrix(m00,m01,m10,m11,m30,m31)", no spaces, each value written exactly
// (formatExactReal): the matrix is what every other value of a shape is
// read back through, so it must come back unchanged.
QString matrixText(const SMatrix &m);

// A real as written in files, C locale; see formatReal.
QString realText(double value);

// The whole text as one real in the C locale, surrounding spaces allowed;
// nothing for anything else, including values beyond a float's range.
std::optional<double> parseReal(QStringView text);

// A real or integer attribute; a missing or unreadable value is 0.
double realValue(QStringView text);
int intValue(QStringView text);

// The six numbers of "matrix(a,b,c,d,e,f)" into an identity matrix. Text
// with fewer than six numbers, or with a value that is not a finite
// number, gives the identity.
SMatrix parseMatrix(QStringView text);

// A canvas width or height from a file. One no view can show sensibly (no
// size, not a number) falls back to the size of a new document, and sizes
// beyond a million units are cut to that.
double canvasExtent(double value, double fallback);

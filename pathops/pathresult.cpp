/*
 * Turns a path operation's failure code into translated text; both result types return it from
 * reason().
 */
#include "pathops/pathresult.h"

#include <QCoreApplication>

QString failureReason(PathFailure failure)
{
    switch (failure) {
    case PathFailure::None: return QString();
    case PathFailure::UnknownOperation:
        return QCoreApplication::translate("PathResult", "the operation is not one of the known ones");
    case PathFailure::NotFinite:
        return QCoreApplication::translate("PathResult", "a coordinate or the width is not a finite number");
    case PathFailure::NoPieces: return QCoreApplication::translate("PathResult", "the outline is empty");
    case PathFailure::NoFourSides:
        return QCoreApplication::translate("PathResult", "the outline has no four sides");
    }
    // Only a value outside the enumerators gets here, as the switch has no default; it reads as
    // empty, like None.
    return QString();
}

#include "pathops/pathresult.h"

#include <QCoreApplication>

QString PathResult::reason() const
{
    switch (failure) {
    case PathFailure::None: return QString();
    case PathFailure::UnknownOperation:
        return QCoreApplication::translate("PathResult", "the operation is not one of the known ones");
    case PathFailure::NotFinite:
        return QCoreApplication::translate("PathResult", "a coordinate or the width is not a finite number");
    }
    return QString();
}

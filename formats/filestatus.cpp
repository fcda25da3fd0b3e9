#include "formats/filestatus.h"

#include <QCoreApplication>

QString ReadReport::message() const
{
    switch (status) {
    case Opened:
        if (simplifications.isEmpty())
            return QString();
        return QCoreApplication::translate("ReadReport", "Opened with simplifications: %1").arg(simplifications);
    case CannotOpen:
        return QCoreApplication::translate("ReadReport", "The file could not be opened: %1").arg(detail);
    case NotSvg:
        return QCoreApplication::translate("ReadReport", "The file is not an SVG document: %1").arg(detail);
    case Malformed:
        return QCoreApplication::translate("ReadReport", "The file is malformed at line %1 (%2); what came before it was read.")
            .arg(line)
            .arg(detail);
    }
    return QString();
}

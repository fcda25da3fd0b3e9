/*
 * Puts a report's status into one translated sentence for the user, filled from its detail, line
 * or simplifications.
 */
#include "formats/filestatus.h"

#include <QCoreApplication>

QString FileReport::message() const
{
    switch (status) {
    case Done:
        if (simplifications.isEmpty())
            return QString();
        return QCoreApplication::translate("FileReport", "Opened with simplifications: %1").arg(simplifications);
    case CannotOpen:
        return QCoreApplication::translate("FileReport", "The file could not be opened: %1").arg(detail);
    case NotSvg:
        return QCoreApplication::translate("FileReport", "The file is not an SVG document: %1").arg(detail);
    case CannotWrite:
        return QCoreApplication::translate("FileReport", "The file could not be written: %1").arg(detail);
    case Malformed:
        // The line goes in before the detail, so a "%1" within the detail is not taken for a
        // placeholder.
        return QCoreApplication::translate("FileReport", "The file is malformed at line %1 (%2); what came before it was read.")
            .arg(line)
            .arg(detail);
    }
    // Reached only by a status outside the enum.
    return QString();
}

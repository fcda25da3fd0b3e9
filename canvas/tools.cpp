/*
 * Looks up each tool's translated name and shortcut key in one constant table, indexed directly by
 * tool id, so the rows must stay in id order.
 */
#include "canvas/tools.h"

#include <QCoreApplication>

namespace {

struct ToolRow {
    const char *name;
    const char *key; // the keys users of other vector editors reach for
};

// In tool id order.
const ToolRow rows[kToolCount] = {
    {QT_TRANSLATE_NOOP("Tool", "Select"), "V"},
    {QT_TRANSLATE_NOOP("Tool", "Direct Select"), "A"},
    {QT_TRANSLATE_NOOP("Tool", "Pen"), "P"},
    {QT_TRANSLATE_NOOP("Tool", "Pencil"), "N"},
    {QT_TRANSLATE_NOOP("Tool", "Rectangle"), "M"},
    {QT_TRANSLATE_NOOP("Tool", "Rounded Rectangle"), ""},
    {QT_TRANSLATE_NOOP("Tool", "Ellipse"), "L"},
    {QT_TRANSLATE_NOOP("Tool", "Polygon"), ""},
    {QT_TRANSLATE_NOOP("Tool", "Line"), "\\"},
    {QT_TRANSLATE_NOOP("Tool", "Star"), ""},
    {QT_TRANSLATE_NOOP("Tool", "Text"), "T"},
};

} // namespace

QString toolName(ToolId id)
{
    // The context must equal the one in the table's QT_TRANSLATE_NOOP marks, or the translation
    // isn't found.
    return QCoreApplication::translate("Tool", rows[id].name);
}

QString toolKey(ToolId id)
{
    // A tool without a key gives an empty string.
    return QString::fromLatin1(rows[id].key);
}

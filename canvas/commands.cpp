/*
 * Turns command ids into menu text, shortcuts and ready-made menu lists. One constant table holds
 * the strings; row() searches it, commandText() and commandShortcut() wrap a hit or a miss in a
 * QString, and commandItem() joins the two into an entry. The local helpers items() and submenu()
 * call commandItem() for each id given, and menuItems() uses them to lay out a menu chosen by
 * name. Nothing is cached or changed here, so every call builds a fresh list that belongs to the
 * caller.
 */
#include "canvas/commands.h"

#include <iterator>

namespace {

// Both strings are read with QString::fromLatin1, so a UTF-8 literal with characters beyond ASCII
// would come out garbled.
struct ActionRow {
    int id;
    const char *text;
    const char *shortcut;
};

// The texts and shortcuts of every command with a menu entry, and the
// texts of those the context menu shows.
const ActionRow actions[] = {
    {CmdAddColorItem, "Add New Color Item", ""},
    {CmdDeleteColorItem, "Delete Color Item", ""},
    {CmdEditStrokeGradient, "Edit Stroke Gradient", ""},
    {CmdEditFillGradient, "Edit Fill Gradient", ""},
    {CmdInvertGradient, "Invert", ""},
    {CmdGradientHorizontal, "Horizontal", ""},
    {CmdGradientVertical, "Vertical", ""},
    {CmdPenDone, "Done", ""},
    {CmdPenClose, "Close", ""},
    {CmdPenCloseSmoothly, "Close Smoothly", ""},
    {CmdPenCancel, "Cancel", ""},
    {CmdSharp, "Sharp", ""},
    {CmdSmooth, "Smooth", ""},
    {CmdRemovePoint, "Remove Point", ""},
    {CmdSelectHorizontalLine, "Select Horizontal Line", ""},
    {CmdSelectVerticalLine, "Select Vertical Line", ""},
    {CmdAddPoint, "Add Point", ""},
    {CmdClosePath, "Close Path", ""},
    {CmdOpenPath, "Open Path", ""},
    {CmdAddCross, "Add Cross", ""},
    {CmdAddHorizontalLine, "Add Horizontal Line", ""},
    {CmdAddVerticalLine, "Add Vertical Line", ""},
    {CmdFillWithImage, "Fill With Image", ""},
    {CmdResetTransformFrame, "Reset Transform Frame", ""},
    {CmdBlend, "Blend", ""},
    {CmdConvertToMesh, "Convert to Gradient Mesh", ""},
    {CmdLiveTrace, "Live Trace", ""},
    {CmdCopyEdgePath, "Copy Edge Path", ""},
    {CmdUndo, "Undo", "Ctrl+Z"},
    {CmdRedo, "Redo", "Ctrl+Shift+Z; Ctrl+Y"},
    {CmdCut, "Cut", "Ctrl+X"},
    {CmdCopy, "Copy", "Ctrl+C"},
    {CmdPaste, "Paste", "Ctrl+V"},
    {CmdPasteInPlace, "Paste In Place", "Ctrl+Shift+V"},
    {CmdDelete, "Delete", ""},
    {CmdCopyStyle, "Copy Style", ""},
    {CmdPasteStyle, "Paste Style", ""},
    {CmdSelectAll, "Select All", "Ctrl+A"},
    {CmdSelectNone, "Select None", "Esc"},
    {CmdUnion, "Union", ""},
    {CmdSubtract, "Subtract", ""},
    {CmdIntersect, "Intersect", ""},
    {CmdDivide, "Divide", ""},
    {CmdJoinPaths, "Join Paths", ""},
    {CmdMakeCompoundPath, "Make Compound Path", ""},
    {CmdSeparateCompoundPath, "Separate Compound Path", ""},
    {CmdOutlineStroke, "Outline Stroke", ""},
    {CmdConvertTextToPath, "Convert Text to Path", ""},
    {CmdMirrorLeft, "Left", ""},
    {CmdMirrorRight, "Right", ""},
    {CmdMirrorTop, "Top", ""},
    {CmdMirrorBottom, "Bottom", ""},
    {CmdBringToFront, "Bring to Front", ""},
    {CmdBringForward, "Bring Forward", "Ctrl+]"},
    {CmdSendBackward, "Send Backward", "Ctrl+["},
    {CmdSendToBack, "Send to Back", ""},
    {CmdAlignLeft, "Left", ""},
    {CmdAlignCenter, "Center", ""},
    {CmdAlignRight, "Right", ""},
    {CmdAlignTop, "Top", ""},
    {CmdAlignMiddle, "Middle", ""},
    {CmdAlignBottom, "Bottom", ""},
    {CmdPointsAlignHorizontal, "Horizontal", ""},
    {CmdPointsAlignVertical, "Vertical", ""},
    {CmdLock, "Lock", ""},
    {CmdUnlock, "Unlock", ""},
    {CmdUnlockAll, "Unlock All", ""},
    {CmdGroup, "Group", "Ctrl+G"},
    {CmdUngroup, "UnGroup", "Ctrl+Shift+G"},
    {CmdNewLayer, "New Layer", ""},
    {CmdDuplicateLayer, "Duplicate Layer", ""},
    {CmdMergeLayerDown, "Merge Layer Down", ""},
    {CmdDeleteLayer, "Delete Layer", ""},
};

// A linear search in which the first match wins, so a second row with the same id would never be
// reached. The pointer leads into the constant table and stays valid. Ids without a row, such as
// CmdActualSize, give null, which callers must check.
const ActionRow *row(int id)
{
    for (const ActionRow &r : actions) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

// A default MenuItem has id CmdSeparator, no text and no sub-items, which is what makes it a
// separator.
MenuItem separator() { return MenuItem(); }

// The id stays 0, the same as a separator's, so code that walks a menu has to look at subItems to
// tell the two apart.
MenuItem submenu(const char *title, std::initializer_list<int> ids)
{
    MenuItem item;
    item.text = QString::fromLatin1(title);
    for (int id : ids)
        item.subItems.append(id == CmdSeparator ? separator() : commandItem(id));
    return item;
}

// Keeps the order of the ids. A submenu has no id of its own, so menuItems() appends it
// separately.
QList<MenuItem> items(std::initializer_list<int> ids)
{
    QList<MenuItem> list;
    for (int id : ids)
        list.append(id == CmdSeparator ? separator() : commandItem(id));
    return list;
}

} // namespace

QString commandText(int id)
{
    const ActionRow *r = row(id);
    return r ? QString::fromLatin1(r->text) : QString();
}

// Empty both for an unknown id and for a row with no shortcut; test it with isEmpty().
QString commandShortcut(int id)
{
    const ActionRow *r = row(id);
    return r ? QString::fromLatin1(r->shortcut) : QString();
}

// The values follow the field order of MenuItem. An id without a row still gives an item that
// carries the id, with empty text and shortcut.
MenuItem commandItem(int id)
{
    return MenuItem{id, commandText(id), commandShortcut(id), {}};
}

// The name must match exactly, case included: "Edit" gives an empty list.
QList<MenuItem> menuItems(const QString &menu)
{
    const int sep = CmdSeparator; // a line between groups of entries
    if (menu == QLatin1String("edit")) {
        return items({CmdUndo, CmdRedo, sep, CmdCut, CmdCopy, CmdPaste, CmdPasteInPlace, CmdDelete, sep, CmdCopyStyle,
                      CmdPasteStyle, sep, CmdSelectAll, CmdSelectNone});
    }
    if (menu == QLatin1String("modify")) {
        QList<MenuItem> list = items({CmdUnion, CmdSubtract, CmdIntersect, CmdDivide, sep, CmdBlend, CmdConvertToMesh,
                                      sep, CmdLiveTrace, sep, CmdJoinPaths, CmdMakeCompoundPath,
                                      CmdSeparateCompoundPath, sep, CmdOutlineStroke, CmdConvertTextToPath, sep,
                                      CmdResetTransformFrame});
        // Entries here rely on the title for their meaning: "Left" is the text of both
        // CmdMirrorLeft and CmdAlignLeft, so only the id identifies a command.
        list.append(submenu("Make Mirror", {CmdMirrorLeft, CmdMirrorRight, CmdMirrorTop, CmdMirrorBottom}));
        return list;
    }
    if (menu == QLatin1String("arrange")) {
        // Built in parts because the submenu sits in the middle: the separator ending this part
        // and the one starting the last part frame it.
        QList<MenuItem> list = items({CmdBringToFront, CmdBringForward, CmdSendBackward, CmdSendToBack, sep});
        list.append(submenu("Align", {CmdAlignLeft, CmdAlignCenter, CmdAlignRight, sep, CmdAlignTop, CmdAlignMiddle,
                                      CmdAlignBottom}));
        list += items({sep, CmdLock, CmdUnlock, CmdUnlockAll, sep, CmdGroup, CmdUngroup, sep, CmdNewLayer,
                       CmdDuplicateLayer, CmdMergeLayerDown, CmdDeleteLayer});
        return list;
    }
    return {};
}

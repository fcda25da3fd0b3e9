#pragma once

#include <QList>
#include <QString>

// Every edit reaches the controller as one of these ids, from menus, the
// context menu, shortcuts, keys and panel buttons. 0 marks a separator in
// menu lists.
enum Command {
    CmdSeparator = 0,
    CmdAddColorItem = 2,
    CmdDeleteColorItem = 3,
    CmdEditStrokeGradient = 4,
    CmdEditFillGradient = 5,
    CmdLinearGradient = 6,
    CmdRadialGradient = 7,
    CmdNoGradient = 8,
    CmdInvertGradient = 9,
    CmdGradientHorizontal = 10,
    CmdGradientVertical = 11,
    CmdPenDone = 12,
    CmdPenClose = 13,
    CmdPenCloseSmoothly = 14,
    CmdPenCancel = 15,
    CmdSharp = 16,
    CmdSmooth = 17,
    CmdRemovePoint = 18,
    CmdSelectHorizontalLine = 19,
    CmdSelectVerticalLine = 20,
    CmdAddPoint = 21,
    CmdClosePath = 22,
    CmdOpenPath = 23,
    CmdAddCross = 24,
    CmdAddHorizontalLine = 25,
    CmdAddVerticalLine = 26,
    CmdFillWithImage = 27,
    CmdResetTransformFrame = 28,
    CmdBlend = 29,
    CmdConvertToMesh = 30,
    CmdLiveTrace = 31,
    CmdCopyEdgePath = 32,
    CmdUndo = 33,
    CmdRedo = 34,
    CmdCut = 35,
    CmdCopy = 36,
    CmdPaste = 37,
    CmdPasteInPlace = 38,
    CmdDelete = 39,
    CmdCopyStyle = 40,
    CmdPasteStyle = 41,
    CmdSelectAll = 42,
    CmdSelectNone = 43,
    CmdUnion = 44,
    CmdSubtract = 45,
    CmdIntersect = 46,
    CmdDivide = 47,
    CmdJoinPaths = 48,
    CmdMakeCompoundPath = 49,
    CmdSeparateCompoundPath = 50,
    CmdOutlineStroke = 51,
    CmdConvertTextToPath = 52,
    CmdMirrorLeft = 53,
    CmdMirrorRight = 54,
    CmdMirrorTop = 55,
    CmdMirrorBottom = 56,
    CmdBringToFront = 57,
    CmdSendToBack = 58,
    CmdAlignLeft = 59,
    CmdAlignCenter = 60,
    CmdAlignRight = 61,
    CmdAlignTop = 62,
    CmdAlignMiddle = 63,
    CmdAlignBottom = 64,
    CmdPointsAlignHorizontal = 65,
    CmdPointsAlignVertical = 66,
    CmdLock = 67,
    CmdUnlock = 68,
    CmdUnlockAll = 69,
    CmdGroup = 70,
    CmdUngroup = 71,
    CmdNewLayer = 72,
    CmdDuplicateLayer = 73,
    CmdMergeLayerDown = 74,
    CmdDeleteLayer = 75,
    CmdActualSize = 76,
    CmdShowGrid = 79,
    CmdHideGrid = 80,
    CmdSnapOn = 81,
    CmdSnapOff = 82,
    CmdNudgeLeft = 83,
    CmdNudgeRight = 84,
    CmdNudgeUp = 85,
    CmdNudgeDown = 86,
    CmdBringForward = 87,
    CmdSendBackward = 88,
};

// One entry of a menu list: a command with its text and shortcut text (one
// or more key sequences, "; " between them, as QKeySequence::listFromString
// reads them), a separator (id 0), or a submenu (sub-items, titled with the
// text).
struct MenuItem {
    int id = CmdSeparator;
    QString text;
    QString shortcut;
    QList<MenuItem> subItems;
};

// The text and shortcut of a command, as menus show it; empty for ids
// without an entry of their own.
QString commandText(int id);
QString commandShortcut(int id);

// The items of the "edit", "modify" and "arrange" menus; empty for any
// other name.
QList<MenuItem> menuItems(const QString &menu);

// A menu item for a command, with its text and shortcut.
MenuItem commandItem(int id);

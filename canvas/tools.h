#pragma once

#include <QString>

// The tools, numbered as the tool panel's buttons are.
enum ToolId {
    ToolSelect = 0,
    ToolDirectSelect = 1,
    ToolPen = 2,
    ToolPencil = 3,
    ToolRect = 4,
    ToolRoundedRect = 5,
    ToolEllipse = 6,
    ToolPolygon = 7,
    ToolLine = 8,
    ToolStar = 9,
    ToolText = 10,
};

constexpr int kToolCount = 11;

// What the user calls a tool, and the key that chooses it (empty for tools
// chosen from the panel only), as tooltips and shortcuts show them.
QString toolName(ToolId id);
QString toolKey(ToolId id);

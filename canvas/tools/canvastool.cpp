/*
 * Default double click and cursor for tools that override neither.
 */
#include "canvas/tools/canvastool.h"

#include <Qt>

void CanvasTool::doubleClick(const QPointF &pos)
{
    ctx.setTool(ToolSelect);
    ctx.click(pos);
}

Qt::CursorShape CanvasTool::cursor() const
{
    return Qt::ArrowCursor;
}

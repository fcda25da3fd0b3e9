/*
 * Builds a text from the drag through addShape(), drops the band either way, and selects the text
 * if one was made.
 */
#include "canvas/tools/texttool.h"

#include "canvas/uitool.h"

TextTool::TextTool(const ToolContext &context)
    : ShapeTool(context, shapeBuilder(ToolText))
{
}

void TextTool::release(const QPointF &pos, bool)
{
    SShape *text = addShape(pos);
    cancel();
    if (!text)
        return;
    ctx.clearSelection();
    ctx.selection().add(text);
    ctx.rebuildFrame();
    ctx.setTool(ToolSelect);
    ctx.panels().showTextPanel();
}

// The tools: one object per tool id, switching between them, and the style
// a new shape receives.
#include "canvas/controller.h"

#include "canvas/tools/directselecttool.h"
#include "canvas/tools/penciltool.h"
#include "canvas/tools/pentool.h"
#include "canvas/tools/selecttool.h"
#include "canvas/tools/shapetool.h"
#include "canvas/tools/texttool.h"

void CanvasController::createTools()
{
    const ToolContext context(*this);
    auto penTool = std::make_unique<PenTool>(context);
    // Taken before the move below hands the object over to tools. This pointer does not own the
    // tool and is valid only while that entry holds it.
    pen = penTool.get();
    tools[ToolSelect] = std::make_unique<SelectTool>(context);
    tools[ToolDirectSelect] = std::make_unique<DirectSelectTool>(context);
    tools[ToolPen] = std::move(penTool);
    tools[ToolPencil] = std::make_unique<PencilTool>(context);
    for (ToolId id : {ToolRect, ToolRoundedRect, ToolEllipse, ToolPolygon, ToolLine, ToolStar})
        tools[id] = std::make_unique<ShapeTool>(context, shapeBuilder(id));
    tools[ToolText] = std::make_unique<TextTool>(context);
}

const NodeList &CanvasController::penPath() const
{
    return pen->path();
}

// The order matters: finish has to reach the old tool before activeTool changes, and cancel the
// new one after it. The panels are refreshed once selection, target and frame have settled.
// createTools must have run before.
void CanvasController::setTool(ToolId id)
{
    // The tool left keeps what it has half drawn where it can (a pen path).
    activeToolObject().finish();
    activeTool = id;
    if (renderer)
        renderer->setCursorShape(toolCursor());
    if (id != ToolSelect && id != ToolDirectSelect)
        clearSelection();
    if (id == ToolSelect)
        gradients.setTarget(TargetFill);
    else if (id == ToolDirectSelect)
        gradients.setTarget(TargetStroke);
    rebuildFrame();
    activeToolObject().cancel();
    panels->toolChanged(id);
    refreshPanels();
    redraw();
}

Qt::CursorShape CanvasController::toolCursor() const
{
    return activeToolObject().cursor();
}

void CanvasController::finishNewShape(SShape *shape)
{
    SPaint &fill = currentStyle.fill;
    // A fill line of no length is given one sized to this shape. It is written into currentStyle,
    // so later shapes inherit it.
    if (isNear(fill.start, fill.end))
        resetPaintGeometry(currentStyle, shape->bounds.width());
    // A text keeps the size its drag gave it.
    const int pointSize = shape->style.fontPointSize;
    shape->style = currentStyle;
    // With neither stroke nor fill the shape would be invisible, so it gets the default style;
    // currentStyle keeps both switched off.
    if (!shape->style.stroke.enabled && !shape->style.fill.enabled)
        shape->style = SStyle();
    if (shape->type == ShapeText) {
        // Restored after both style assignments above, which overwrite it, and before the text is
        // laid out.
        shape->style.fontPointSize = pointSize;
        shape->layoutText();
    }
    shape->invalidateCaches();
    refreshPanels();
}

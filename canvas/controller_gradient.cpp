// The gradient commands of the select tool: they choose what the gradient
// editor edits and record the undo step of its edits.
#include "canvas/controller.h"

// The command must have something to act on before one undo step is recorded; after that it
// retargets the gradient editor, switches its mode or edits its items. Adding and deleting a
// colour item take any selection that is not empty, while the other commands need exactly one
// shape. The checks stand before the record, so a refused command leaves no undo step.
void CanvasController::gradientCommand(int id)
{
    if (id == CmdAddColorItem || id == CmdDeleteColorItem) {
        if (selected.isEmpty())
            return;
    } else if (selected.count() != 1) {
        return;
    }
    if (id == CmdDeleteColorItem && frame.selectedStop < 0)
        return;
    record(RecordShapes);
    switch (id) {
    case CmdEditStrokeGradient:
    case CmdEditFillGradient: {
        gradients.setTarget(id == CmdEditStrokeGradient ? TargetStroke : TargetFill);
        rebuildFrame();
        // Read after setTarget, so it is the paint just chosen. Any kind but radial, solid
        // included, opens as linear.
        const bool radial = gradients.targetPaint(selected.first()->style).kind == PaintRadial;
        gradients.setMode(radial ? PaintRadial : PaintLinear, selected.shapes(), currentStyle);
        if (renderer)
            renderer->setCursorShape(Qt::ArrowCursor);
        refreshPanels();
        return;
    }
    case CmdLinearGradient:
    case CmdRadialGradient:
    case CmdNoGradient:
        rebuildFrame();
        gradients.setMode(id == CmdLinearGradient ? PaintLinear : id == CmdRadialGradient ? PaintRadial : PaintSolid,
                          selected.shapes(), currentStyle);
        return;
    default: break;
    }
    // The edit works on the frame's items, so they are started from the selection when there are
    // none.
    if (frame.items.empty())
        gradients.startItems(selected.shapes());
    gradients.edit(id, toDocument(menuPoint), currentStyle);
    refreshPanels();
}

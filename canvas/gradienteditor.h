#pragma once

#include "canvas/transformframe.h"
#include "canvas/uitool.h"
#include "geometry/array.h"
#include "model/style.h"

class QTransform;
class SShape;

// Gradient editing on the transform frame: the frame shows the handles of
// the target paint's gradient; drags edit working copies of the shapes
// (the frame's items), which the canvas shows in their place until the
// release commits them. The editor changes shapes only; the caller records
// the undo step first. Each commit hands back the last edited style, which
// becomes the style of new shapes.
class GradientEditor {
public:
    explicit GradientEditor(TransformFrame &frame) : frame(frame) {}

    ColorTarget target() const { return paintTarget; }
    void setTarget(ColorTarget target) { paintTarget = target; }
    SPaint &targetPaint(SStyle &style) const;

    // Fresh working copies of the shapes.
    void startItems(const SArray<SShape *> &shapes);
    // The working copies take their shapes' styles again.
    void refreshItems();
    // Edits the shapes' target paint as a gradient of that kind (PaintLinear
    // or PaintRadial, giving a usable line to one without), or ends editing
    // (0) leaving the kind as it was set.
    void setMode(PaintKind mode, const SArray<SShape *> &shapes, SStyle &currentStyle);
    // A drag of the frame's hit part from press to now, on the working copies.
    void drag(const SPoint &press, const SPoint &now);
    // The drag's edit into the shapes; a dragged stop stays selected.
    void commitDrag(SStyle &currentStyle);
    // Add or delete a colour item, invert, or lay the line horizontal or
    // vertical, at a document point (where a new stop goes).
    void edit(int command, const SPoint &at, SStyle &currentStyle);
    // The selected stop of the shape's working copy takes the colour.
    void setStopColor(const SShape *shape, const QColor &color);
    // Every item's edited style into its shape and into currentStyle.
    void commitItems(SStyle &currentStyle);
    // The gradient's handles in widget pixels, from the first item.
    void layoutHandles(const QTransform &view);

private:
    TransformFrame &frame;
    ColorTarget paintTarget = TargetFill;
};

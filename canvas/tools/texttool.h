#pragma once

#include "canvas/tools/shapetool.h"

// The text tool: the dragged box becomes a text, selected, with the select
// tool and the text panel ready for typing.
class TextTool : public ShapeTool {
public:
    explicit TextTool(const ToolContext &context);

    void release(const QPointF &pos, bool fromMenu) override;
};

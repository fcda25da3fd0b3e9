#pragma once

#include "geometry/array.h"
#include "geometry/point.h"
#include "model/style.h"

#include <memory>
#include <optional>
#include <vector>

class SDocument;
class SShape;

// What Copy and Cut keep for Paste, and Copy Style for Paste Style. The
// buffer owns its copies, so it outlives the shapes and the document they
// came from.
class PasteBuffer {
public:
    bool isEmpty() const { return shapes.empty(); }
    // Copies of the shapes, whose text also goes to the system clipboard.
    void copy(const SArray<SShape *> &selection);
    // Takes these shapes as what was copied.
    void replace(std::vector<std::unique_ptr<SShape>> copied) { shapes = std::move(copied); }
    // Fresh copies on the document's current layer (pasted groups are new
    // groups), moved so the first one's origin is at firstAt, or where they
    // were copied without it.
    SArray<SShape *> pasteInto(SDocument &doc, const std::optional<SPoint> &firstAt) const;

    const SStyle &style() const { return copiedStyle; }
    void copyStyle(const SStyle &style) { copiedStyle = style; }

private:
    std::vector<std::unique_ptr<SShape>> shapes;
    SStyle copiedStyle;
};

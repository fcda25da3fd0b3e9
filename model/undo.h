#pragma once

#include "geometry/array.h"
#include "model/iobj.h"

#include <memory>

// Told by the undo stack whenever the document changed.
class SUndoDelegate {
public:
    virtual ~SUndoDelegate() = default;
    virtual void documentChanged() = 0;
};

// An object as it was before a change, and the object to put it back into.
struct SUndoPair {
    IObj *object = nullptr;
    std::unique_ptr<IObj> snapshot;
};
using SUndoStep = SArray<SUndoPair>;

// Undo by snapshots: before a change the objects about to change are
// recorded as clones; undo copies the clones back into the same objects.
// What a step restores depends only on which objects were recorded: a shape
// restores all its fields, a layer its shape list and settings (not the
// shapes), the document its layer list and settings. There is no depth limit.
class SUndoStack {
public:
    // A stack without a delegate reports changes to no one.
    explicit SUndoStack(SUndoDelegate *delegate = nullptr) : delegate(delegate) {}

    // Pushes one step holding a clone of each object, in order, and drops
    // everything that could be redone.
    void record(std::initializer_list<IObj *> objects);
    void record(const SArray<IObj *> &objects);
    void undo();
    void redo();

    bool canUndo() const { return !undoSteps.isEmpty(); }
    bool canRedo() const { return !redoSteps.isEmpty(); }
    int undoCount() const { return undoSteps.count; }
    int redoCount() const { return redoSteps.count; }

private:
    // Restores the top step of `from` and pushes its reverse onto `to`.
    void restore(SArray<SUndoStep> &from, SArray<SUndoStep> &to);
    void changed();

    SUndoDelegate *delegate;
    SArray<SUndoStep> undoSteps;
    SArray<SUndoStep> redoSteps;
};

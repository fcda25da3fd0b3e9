/*
 * Keeps two stacks of cloned objects; undo and redo are one restore with the stacks swapped, which
 * turns each step taken from one into its reverse on the other.
 */
#include "model/undo.h"

namespace {

// The step also keeps the bare object pointers, which restore writes through, so the objects must
// outlive it.
SUndoStep snapshotsOf(IObj *const *objects, int count)
{
    SUndoStep step;
    step.reserve(count);
    for (int i = 0; i < count; ++i)
        step.append(SUndoPair{objects[i], std::unique_ptr<IObj>(objects[i]->clone())});
    return step;
}

} // namespace

void SUndoStack::record(std::initializer_list<IObj *> objects)
{
    undoSteps.append(snapshotsOf(objects.begin(), int(objects.size())));
    redoSteps.clear();
    changed();
}

void SUndoStack::record(const SArray<IObj *> &objects)
{
    undoSteps.append(snapshotsOf(objects.data, objects.count));
    redoSteps.clear();
    changed();
}

void SUndoStack::undo()
{
    restore(undoSteps, redoSteps);
}

void SUndoStack::redo()
{
    restore(redoSteps, undoSteps);
}

void SUndoStack::restore(SArray<SUndoStep> &from, SArray<SUndoStep> &to)
{
    if (!from.isEmpty()) {
        SUndoStep step = std::move(from.last());
        from.removeAt(from.count - 1);
        SArray<IObj *> objects;
        for (const SUndoPair &pair : step)
            objects.append(pair.object);
        // Cloned before copyFrom overwrites the objects; afterwards the reverse step would hold
        // the restored state.
        to.append(snapshotsOf(objects.data, objects.count));
        for (SUndoPair &pair : step)
            pair.object->copyFrom(*pair.snapshot);
    }
    changed();
}

void SUndoStack::changed()
{
    if (delegate)
        delegate->documentChanged();
}

#pragma once

#include "geometry/array.h"

class SShape;

// Shapes grouped together. Every member points to the same group, which
// lives as long as any shape (or undo snapshot of one) points to it. The
// members are shapes of one document, which owns them for its whole life, so
// a member taken out of its layer stays valid here.
struct SGroup {
    SArray<SShape *> members;
    int id = -1; // numbered afresh by the writer
};

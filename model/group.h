#pragma once

#include "geometry/array.h"

#include <map>
#include <memory>

class SShape;

// Shapes grouped together. Every member points to the same group, which
// lives as long as any shape (or undo snapshot of one) points to it. The
// members are shapes of one document, which owns them for its whole life, so
// a member taken out of its layer stays valid here.
struct SGroup {
    SArray<SShape *> members;
    int id = -1; // numbered afresh by the writer
};

// Gives copies of grouped shapes groups of their own: the copies of one
// group's members join one new group, apart from the original. One
// regrouper serves one act of copying.
class Regrouper {
public:
    void join(const SShape &original, SShape *copy);

private:
    std::map<const SGroup *, std::shared_ptr<SGroup>> groups;
};

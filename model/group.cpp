/*
 * Finds or makes the new group that stands for the original's, then links copy and group both
 * ways.
 */
#include "model/group.h"

#include "model/shape.h"

void Regrouper::join(const SShape &original, SShape *copy)
{
    if (!original.group) {
        copy->group.reset();
        return;
    }
    std::shared_ptr<SGroup> &group = groups[original.group.get()];
    if (!group)
        group = std::make_shared<SGroup>();
    group->members.append(copy);
    copy->group = group;
}

#pragma once

#include "trace/gridallocator.h"

#include <numeric>

// Lists of items by key, in two arrays: a noisy image has hundreds of
// thousands of short lists, which would otherwise each be a vector of its
// own. Key k's items are items[first[k]] up to items[first[k + 1]].
struct GroupedLists {
    GridVector<int> first, items;

    template <typename Visit>
    void forEach(int key, Visit &&visit) const
    {
        for (int k = first[size_t(key)]; k < first[size_t(key) + 1]; ++k)
            visit(items[size_t(k)]);
    }
    bool isEmpty(int key) const { return first[size_t(key)] == first[size_t(key) + 1]; }
};

// The lists of keys 0 to keyCount - 1: listAll(add) calls add(key, item)
// for every item, the same calls each time it is called (twice: once to
// count). A key's items keep the order they were added in.
template <typename ListAll>
GroupedLists groupedLists(size_t keyCount, ListAll &&listAll)
{
    GroupedLists lists;
    lists.first.assign(keyCount + 1, 0);
    listAll([&lists](int key, int) { ++lists.first[size_t(key) + 1]; });
    std::partial_sum(lists.first.begin(), lists.first.end(), lists.first.begin());
    lists.items.resize(size_t(lists.first.back()));
    GridVector<int> filled(lists.first.begin(), lists.first.end() - 1);
    listAll([&](int key, int item) { lists.items[size_t(filled[size_t(key)]++)] = item; });
    return lists;
}

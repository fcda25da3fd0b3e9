#pragma once

#include <cstddef>
#include <vector>

// Memory for the engine's per-cell arrays. A grid of a million cells fills
// tens of megabytes at once, and faulting that in page by page costs about
// as much as a stage; large arrays therefore ask the system for huge pages
// where it offers them (Linux), small ones come from the ordinary heap.
void *allocateGridMemory(std::size_t bytes);
void freeGridMemory(void *memory, std::size_t bytes);

template <typename T>
struct GridAllocator {
    using value_type = T;

    GridAllocator() = default;
    template <typename U>
    GridAllocator(const GridAllocator<U> &)
    {
    }

    T *allocate(std::size_t n) { return static_cast<T *>(allocateGridMemory(n * sizeof(T))); }
    void deallocate(T *memory, std::size_t n) { freeGridMemory(memory, n * sizeof(T)); }

    template <typename U>
    bool operator==(const GridAllocator<U> &) const
    {
        return true;
    }
};

// The engine's large arrays: a list per cell, region or piece.
template <typename T>
using GridVector = std::vector<T, GridAllocator<T>>;

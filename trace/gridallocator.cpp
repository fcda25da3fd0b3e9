#include "trace/gridallocator.h"

#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Below this an array gains little from huge pages and would waste most of one.
bool isLarge(std::size_t bytes) { return bytes >= kHugePage; }

} // namespace

void *allocateGridMemory(std::size_t bytes)
{
    if (!isLarge(bytes))
        return ::operator new(bytes);
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void *memory = std::aligned_alloc(kHugePage, rounded);
    if (!memory)
        throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    // Only advice: where the system has no huge page to give, ordinary
    // pages serve as before.
    madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    return memory;
}

void freeGridMemory(void *memory, std::size_t bytes)
{
    if (!isLarge(bytes))
        ::operator delete(memory);
    else
        std::free(memory);
}

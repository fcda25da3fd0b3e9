#include "trace/inparallel.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace {

// Several slices a thread, taken in turn, so a thread whose slices are
// cheap takes more of them.
constexpr int kSlicesPerThread = 8;
// Fewer indices than this are not worth a thread's start.
constexpr int kLeastSlice = 64;

} // namespace

void inParallel(int count, const std::function<void(int begin, int end)> &work)
{
    if (count <= 0)
        return;
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = std::max(1, pool->maxThreadCount());
    const int slices = std::clamp(count / kLeastSlice, 1, threads * kSlicesPerThread);
    std::atomic<int> next{0};
    auto takeSlices = [&] {
        for (int slice = next++; slice < slices; slice = next++)
            work(int(qint64(count) * slice / slices), int(qint64(count) * (slice + 1) / slices));
    };
    // Helpers start only on threads that are free now: the caller never
    // waits for a thread the pool cannot give, even when it is a pool
    // thread itself.
    QSemaphore done;
    int helpers = 0;
    for (int h = 1; h < std::min(threads, slices); ++h) {
        if (!pool->tryStart([&] {
                takeSlices();
                done.release();
            }))
            break;
        ++helpers;
    }
    takeSlices();
    done.acquire(helpers);
}

#pragma once

#include "model/shape.h"

#include <condition_variable>
#include <mutex>
#include <vector>

// Blocks of shapes passed in order from the thread that makes them to the
// one that writes them. At most kMostWaiting blocks wait, so a writer slower
// than the making bounds what is held.
class ShapeBlockQueue {
public:
    // Adds a block, waiting while the queue is full; once the taker has
    // stopped, drops it.
    void put(ShapeBlock block)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return stopped || waiting.size() < kMostWaiting; });
        if (stopped)
            return;
        waiting.push_back(std::move(block));
        changed.notify_all();
    }
    // No block follows.
    void end()
    {
        const std::lock_guard lock(mutex);
        ended = true;
        changed.notify_all();
    }
    // The next block, waiting for it; an empty one after the last.
    ShapeBlock take()
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return ended || !waiting.empty(); });
        if (waiting.empty())
            return {};
        ShapeBlock block = std::move(waiting.front());
        waiting.erase(waiting.begin());
        changed.notify_all();
        return block;
    }
    // The taker wants no more blocks: those waiting and those to come are
    // dropped.
    void stop()
    {
        const std::lock_guard lock(mutex);
        stopped = true;
        waiting.clear();
        changed.notify_all();
    }

private:
    static constexpr size_t kMostWaiting = 4;

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<ShapeBlock> waiting;
    bool ended = false;
    bool stopped = false;
};

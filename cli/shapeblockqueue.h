#pragma once

#include "model/shape.h"

#include <condition_variable>
#include <mutex>
#include <vector>

// Blocks of shapes passed in order from the thread that makes them to the
// one that writes them, and back once written: the making thread frees
// them, as freeing them on the writing thread would contend for the
// making thread's heap. At most kMostWaiting blocks wait, so a writer
// slower than the making bounds what is held.
class ShapeBlockQueue {
public:
    // Adds a block, waiting while the queue is full, and frees the blocks
    // written meanwhile. Once the taker has stopped, frees the block too.
    void put(ShapeBlock block)
    {
        std::vector<ShapeBlock> written; // freed on return, outside the lock
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return stopped || waiting.size() < kMostWaiting; });
        written.swap(done);
        if (stopped)
            return;
        waiting.push_back(std::move(block));
        changed.notify_all();
    }
    // No block follows; frees the blocks written meanwhile.
    void end()
    {
        std::vector<ShapeBlock> written;
        const std::lock_guard lock(mutex);
        ended = true;
        written.swap(done);
        changed.notify_all();
    }
    // Takes back the block written last, then gives the next block, waiting
    // for it; an empty one after the last.
    ShapeBlock take(ShapeBlock written)
    {
        std::unique_lock lock(mutex);
        // Once the making has ended no one contends: the block is freed
        // here, on return.
        if (!ended && !written.empty())
            done.push_back(std::move(written));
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
        std::vector<ShapeBlock> dropped, written;
        const std::lock_guard lock(mutex);
        stopped = true;
        dropped.swap(waiting);
        written.swap(done);
        changed.notify_all();
    }

private:
    static constexpr size_t kMostWaiting = 4;

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<ShapeBlock> waiting;
    std::vector<ShapeBlock> done; // written, for the making thread to free
    bool ended = false;
    bool stopped = false;
};

/*
 * Lets a second thread make shape blocks while the calling thread writes them, with a queue
 * between the two; the queue is stopped before the join, whether or not the write succeeded.
 */
#include "cli/writewhilemaking.h"

#include "cli/shapeblockqueue.h"
#include "formats/nativewriter.h"

#include <thread>

FileReport writeWhileMaking(SDocument &doc, const QString &path, const std::function<void(const HandShapes &hand)> &make)
{
    ShapeBlockQueue queue;
    std::thread making([&] {
        make([&queue](ShapeBlock block) { queue.put(std::move(block)); });
        queue.end();
    });
    const FileReport written =
        writeDocument(doc, path, [&queue](ShapeBlock done) { return queue.take(std::move(done)); });
    queue.stop(); // a failed write takes no more
    making.join();
    return written;
}

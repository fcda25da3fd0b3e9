#include "formats/writeback.h"

#include <QFileDevice>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

BackgroundWriteback::BackgroundWriteback(QFileDevice &file)
{
#ifdef Q_OS_LINUX
    if (const int fd = file.handle(); fd >= 0)
        sending = std::thread([this, fd] { run(fd); });
#else
    Q_UNUSED(file);
#endif
}

BackgroundWriteback::~BackgroundWriteback()
{
    {
        const std::lock_guard lock(mutex);
        finished = true;
    }
    changed.notify_all();
    if (sending.joinable())
        sending.join();
}

void BackgroundWriteback::wrote(qint64 bytes)
{
    {
        const std::lock_guard lock(mutex);
        written += bytes;
    }
    changed.notify_all();
}

void BackgroundWriteback::run([[maybe_unused]] int fd)
{
#ifdef Q_OS_LINUX
    // Starting the writing of a range can wait for the disk: here, not on
    // the thread that makes the file.
    qint64 sent = 0;
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait(lock, [this, &sent] { return finished || written > sent; });
        if (finished)
            return;
        const qint64 upTo = written;
        lock.unlock();
        sync_file_range(fd, sent, upTo - sent, SYNC_FILE_RANGE_WRITE); // a failure leaves it to the sync
        sent = upTo;
        lock.lock();
    }
#endif
}

#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <thread>

class QFileDevice;

// Sends a file's bytes on to the disk as they are written, on a thread of
// its own, so that the sync a safe save ends with (QSaveFile's commit)
// finds little left to write: a large file is then on its way while the
// rest of it is still being made. Only advice to the system, which may
// ignore it; where it offers no such call, nothing is done.
class BackgroundWriteback {
public:
    explicit BackgroundWriteback(QFileDevice &file);
    // Returns without waiting for the disk.
    ~BackgroundWriteback();
    BackgroundWriteback(const BackgroundWriteback &) = delete;
    BackgroundWriteback &operator=(const BackgroundWriteback &) = delete;

    // The file has grown by this many bytes.
    void wrote(qint64 bytes);

private:
    void run(int fd);

    std::mutex mutex;
    std::condition_variable changed;
    qint64 written = 0;
    bool finished = false;
    std::thread sending;
};

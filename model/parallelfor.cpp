#include "model/parallelfor.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>

void parallelFor(int count, const std::function<void(int index)> &work)
{
    if (count <= 0)
        return;
    // Shared with the pool's tasks, which may start after every index is
    // taken and the caller has returned: they then find nothing left and
    // never touch work.
    struct Shared {
        std::atomic<int> next{0};
        std::atomic<int> finished{0};
        QSemaphore allDone;
        int count = 0;
        const std::function<void(int)> *work = nullptr;
    };
    auto shared = std::make_shared<Shared>();
    shared->count = count;
    shared->work = &work;
    auto take = [](Shared &s) {
        for (int i = s.next++; i < s.count; i = s.next++) {
            (*s.work)(i);
            if (++s.finished == s.count)
                s.allDone.release();
        }
    };
    QThreadPool *pool = QThreadPool::globalInstance();
    const int helpers = std::min(pool->maxThreadCount(), count) - 1;
    for (int h = 0; h < helpers; ++h)
        pool->start([shared, take] { take(*shared); });
    take(*shared);
    shared->allDone.acquire();
}

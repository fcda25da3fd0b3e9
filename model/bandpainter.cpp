#include "model/bandpainter.h"

#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <atomic>

namespace {

// Several bands a thread, taken in turn, so a thread whose bands are
// cheap takes more of them.
constexpr int kBandsPerThread = 4;
// Bands thinner than this cost more in set-up than they share out.
constexpr int kLeastBandHeight = 32;

} // namespace

void paintInBands(QImage &image, const std::function<void(QPainter &painter, const QRect &band)> &paintBand)
{
    if (image.isNull())
        return;
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = std::max(1, pool->maxThreadCount());
    const int bands = std::clamp(image.height() / kLeastBandHeight, 1, threads * kBandsPerThread);
    const int workers = std::min(threads, bands);
    uchar *const pixels = image.bits();
    std::atomic<int> next{0};
    QSemaphore done;
    for (int w = 0; w < workers; ++w) {
        pool->start([&] {
            // A painter of its own, on an image of its own over the same
            // pixels: the bands never overlap, so no pixel has two writers.
            QImage view(pixels, image.width(), image.height(), image.bytesPerLine(), image.format());
            QPainter painter(&view);
            for (int band = next++; band < bands; band = next++) {
                const int top = int(qint64(image.height()) * band / bands);
                const int bottom = int(qint64(image.height()) * (band + 1) / bands);
                const QRect area(0, top, image.width(), bottom - top);
                painter.save();
                painter.setClipRect(area);
                paintBand(painter, area);
                painter.restore();
            }
            done.release();
        });
    }
    done.acquire(workers);
}

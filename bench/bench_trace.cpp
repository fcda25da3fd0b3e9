// Tracing a bitmap, stage by stage: flat-colour artwork and an anti-aliased
// illustration at 256, 1024 and 2048 pixels square, and pure noise (random
// colours and alpha, a region per pixel) at 256 and 1024.
#include "geometry/diagnostic.h"
#include "trace/tracer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

// Discs, a rotated square and a thick curve on a light ground: with
// antialiasing every edge blends, without it every edge is hard.
QImage illustration(int size, bool antialiased)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(QColor(250, 248, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, antialiased);
    p.scale(size / 256.0, size / 256.0);
    p.setPen(Qt::NoPen);
    const QColor colours[] = {{200, 40, 40}, {40, 90, 190}, {250, 200, 30}, {40, 150, 70}};
    for (int i = 0; i < 12; ++i) {
        p.setBrush(colours[i % 4]);
        p.drawEllipse(QPointF(30 + (i * 53) % 200, 30 + (i * 97) % 200), 12 + (i * 7) % 30, 10 + (i * 11) % 25);
    }
    p.save();
    p.translate(180, 70);
    p.rotate(20);
    p.setBrush(QColor(120, 60, 160));
    p.drawRect(QRectF(-30, -20, 60, 40));
    p.restore();
    QPainterPath curve(QPointF(10, 240));
    curve.cubicTo(80, 120, 170, 260, 245, 20);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(20, 20, 20), 6));
    p.drawPath(curve);
    return image;
}

// Every pixel a random colour and alpha, the same for every run.
QImage noise(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    std::mt19937 random(17);
    for (int y = 0; y < size; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size; ++x)
            line[x] = QRgb(random());
    }
    return image;
}

QImage traceInput(int size, int kind)
{
    return kind == 2 ? noise(size) : illustration(size, kind == 1);
}

void dropDiagnostic(std::string_view) {}

struct StageClock {
    using Clock = std::chrono::steady_clock;
    Clock::time_point started = Clock::now();
    int current = 0;
    double seconds[6] = {};
};

void stageStarted(int stage, void *context)
{
    auto &clock = *static_cast<StageClock *>(context);
    const auto now = StageClock::Clock::now();
    clock.seconds[clock.current] += std::chrono::duration<double>(now - clock.started).count();
    clock.started = now;
    clock.current = stage;
}

// Arguments: image size, 0 for the hard-edged illustration, 1 for the
// anti-aliased one, 2 for noise. Counters give
// each stage's share in milliseconds per trace (load is stage 0).
void BM_Trace(benchmark::State &state)
{
    setDiagnosticSink(dropDiagnostic);
    const QImage image = traceInput(int(state.range(0)), int(state.range(1)));
    Tracer tracer;
    StageClock clock;
    size_t regions = 0;
    for (auto _ : state) {
        clock.current = 0;
        clock.started = StageClock::Clock::now();
        tracer.loadImage(image);
        tracer.run(stageStarted, &clock);
        stageStarted(0, &clock);
        regions = tracer.regions.size();
    }
    const char *const names[] = {"load", "ramps", "regions", "edges", "palette", "outlines"};
    for (int s = 0; s < 6; ++s)
        state.counters[names[s]] = benchmark::Counter(clock.seconds[s] * 1000 / double(state.iterations()));
    state.counters["shapes"] = double(regions);
    setDiagnosticSink(nullptr);
}
BENCHMARK(BM_Trace)
    ->ArgsProduct({{256, 1024, 2048}, {0, 1}})
    ->Args({256, 2})
    ->Args({1024, 2})
    ->ArgNames({"size", "kind"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

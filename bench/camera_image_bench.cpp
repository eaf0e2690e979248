// The camera viewer's gray scale and difference map on VGA and 720p frames, against a reference
// that reads every pixel through QImage::pixel and computes the difference table's formula per
// byte. The allocations counter counts heap allocations per frame.

#include "bench/allocation_counter.h"
#include "bench/bench_application.h"
#include "hardware/camera_viewer_frame.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A linear congruential generator whose unsigned overflow is well defined, so a seed gives the
// same frame on every run. The bytes come from bits 16 to 23, because the lowest bits of such a
// generator repeat after short periods.
QImage noise_frame(int width, int height, unsigned seed)
{
    QImage frame(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        // Fetched per row, since QImage pads rows to a multiple of four bytes and the picture is
        // not one continuous run of pixels.
        uchar* row = frame.scanLine(y);
        for (int i = 0; i < 3 * width; ++i) {
            seed = seed * 1103515245u + 12345u;
            row[i] = static_cast<uchar>(seed >> 16);
        }
    }
    return frame;
}

// The application is made first, so it exists before the static frame, a widget user, and is
// destroyed after it. The benchmarks share this one frame.
TFrame1& the_frame()
{
    bench_application();
    static TFrame1 frame;
    frame.InitFrame();
    return frame;
}

int channel(QRgb pixel, int byte)
{
    return byte == 0 ? qRed(pixel) : byte == 1 ? qGreen(pixel) : qBlue(pixel);
}

// The sign is dropped, small differences vanish and large ones saturate; between them the slope is
// 4: 48 gives 0, 49 gives 4, 111 gives 252 and 112 gives 255.
int reference_table(int v)
{
    const int magnitude = std::abs(v);
    return magnitude < 48 ? 0 : magnitude >= 112 ? 255 : (magnitude - 48) * 4;
}

void reference_gray(const QImage& source, QImage& result)
{
    result = QImage(source.size(), QImage::Format_RGB888);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            // The weights add up to 256, so white stays 255 and the result cannot leave the byte
            // range; pure green gives 255 * 128 / 256 = 127.
            const int gray = (100 * qBlue(pixel) + 128 * qGreen(pixel) + 28 * qRed(pixel)) / 256;
            result.setPixel(x, y, qRgb(gray, gray, gray));
        }
}

double reference_diff(const QImage& newest, const QImage& previous, QImage& result)
{
    result = QImage(newest.size(), QImage::Format_RGB888);
    double sum = 0.0;
    // Each pixel needs a left and a right neighbour, so the first and last column are left out of
    // the sum.
    for (int y = 0; y < newest.height(); ++y)
        for (int x = 1; x + 1 < newest.width(); ++x) {
            int out[3];
            for (int byte = 0; byte < 3; ++byte) {
                // Smooths both frames along the row with weights 1, 2, 1 and subtracts them. The
                // weights add up to 4, so a / 4 lies between -255 and 255: uniform frames of 100
                // and 40 give a = 240, then 60, and the table returns 48.
                const int a = channel(newest.pixel(x - 1, y), byte) + 2 * channel(newest.pixel(x, y), byte) +
                              channel(newest.pixel(x + 1, y), byte) - channel(previous.pixel(x - 1, y), byte) -
                              2 * channel(previous.pixel(x, y), byte) - channel(previous.pixel(x + 1, y), byte);
                out[byte] = reference_table(a / 4);
                sum += out[byte];
            }
            result.setPixel(x, y, qRgb(out[0], out[1], out[2]));
        }
    // 765 is 3 * 255, the largest sum of one pixel. The divisor includes the two columns left out
    // above, so even a complete change stays below 1: at a width of 640 it reaches 638 / 640.
    return sum / (double(newest.width()) * newest.height() * 765.0);
}

void count_allocations(benchmark::State& state, long before)
{
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_camera_gray_scale(benchmark::State& state)
{
    TFrame1& frame = the_frame();
    const QImage source = noise_frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
    QImage result;
    // An uncounted first frame, so that what is allocated only once for this size does not enter
    // the average per frame.
    frame.CalcGrayScaleImage(source, result);
    const long before = heap_allocations();
    for (auto _ : state) {
        frame.CalcGrayScaleImage(source, result);
        benchmark::DoNotOptimize(result.constBits());
    }
    count_allocations(state, before);
}

void BM_camera_gray_scale_reference(benchmark::State& state)
{
    bench_application();
    const QImage source = noise_frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
    QImage result;
    for (auto _ : state) {
        reference_gray(source, result);
        benchmark::DoNotOptimize(result.constBits());
    }
}

void BM_camera_difference_map(benchmark::State& state)
{
    TFrame1& frame = the_frame();
    const QImage newest = noise_frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
    // Another seed than for the newest frame; with the same one both frames would be equal and
    // every difference 0.
    const QImage previous = noise_frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 2);
    QImage result;
    double ratio = 0.0;
    frame.CalcDiffImage(newest, previous, result, ratio);
    const long before = heap_allocations();
    for (auto _ : state) {
        frame.CalcDiffImage(newest, previous, result, ratio);
        benchmark::DoNotOptimize(ratio);
    }
    count_allocations(state, before);
}

void BM_camera_difference_map_reference(benchmark::State& state)
{
    bench_application();
    const QImage newest = noise_frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 1);
    const QImage previous = noise_frame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 2);
    QImage result;
    // The reference makes a new result image per frame, and its time includes that; its
    // allocations are not reported.
    for (auto _ : state)
        benchmark::DoNotOptimize(reference_diff(newest, previous, result));
}

}  // namespace

// Each Args pair is one run, read as width by range(0) and height by range(1). Scaled and
// reference runs use the same sizes and unit, so their times compare directly.
BENCHMARK(BM_camera_gray_scale)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_camera_gray_scale_reference)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_camera_difference_map)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_camera_difference_map_reference)->Args({640, 480})->Args({1280, 720})->Unit(benchmark::kMicrosecond);

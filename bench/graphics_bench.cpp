// Drawing and writing X bitmaps: the cost per pixel must not grow with the
// canvas.  A diagonal touches one pixel per row, so it shows whether reaching
// a row costs constant time; writing touches every pixel once.
//
// Items are pixels: drawn pixels for the line, canvas pixels for the writes.
#include <benchmark/benchmark.h>

#include <fstream>
#include <ostream>
#include <streambuf>

#include "graphics/ACanvas.h"

namespace {

// Discards what it is given, so the measurement is our own formatting.
class Discard : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

void BM_DrawDiagonal(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    ACanvas canvas;
    canvas.SetSize(n, n);
    for (auto _ : state) {
        canvas.MoveTo(0, 0);
        canvas.LineTo(n - 1, n - 1, 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawDiagonal)->Arg(1000)->Arg(8000);

// A steep line up from the bottom: each point a different row, far down.
void BM_DrawSteepLineUp(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    ACanvas canvas;
    canvas.SetSize(8, n);
    for (auto _ : state) {
        canvas.MoveTo(7, n - 1);
        canvas.LineTo(0, 0, 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawSteepLineUp)->Arg(1000)->Arg(8000);

void WriteOut(benchmark::State& state, std::ostream& stream) {
    const auto n = static_cast<int32_t>(state.range(0));
    ACanvas canvas;
    canvas.SetSize(n, n);
    canvas.LineTo(n - 1, n - 1, 1);
    ACGI engine;
    engine.out = &stream;
    for (auto _ : state) canvas.WriteXbmResponse(&engine);
    state.SetItemsProcessed(state.iterations() * int64_t{n} * n);
    // Each byte of pixels is six characters of text.
    state.SetBytesProcessed(state.iterations() * int64_t{n} * n / 8 * 6);
}

void BM_WriteXbm(benchmark::State& state) {
    Discard sink;
    std::ostream stream(&sink);
    WriteOut(state, stream);
}
BENCHMARK(BM_WriteXbm)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

// The same to a file: every line end flushes, one write call per line.
void BM_WriteXbmFile(benchmark::State& state) {
    std::ofstream file("/dev/null", std::ios::binary);
    WriteOut(state, file);
}
BENCHMARK(BM_WriteXbmFile)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

// A whole image: size and clear, draw the diagonal, write the response.
void BM_DrawAndWrite(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    Discard sink;
    std::ostream stream(&sink);
    ACGI engine;
    engine.out = &stream;
    for (auto _ : state) {
        ACanvas canvas;
        canvas.SetSize(n, n);
        canvas.LineTo(n - 1, n - 1, 1);
        canvas.WriteXbmResponse(&engine);
    }
    state.SetItemsProcessed(state.iterations() * int64_t{n} * n);
}
BENCHMARK(BM_DrawAndWrite)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace

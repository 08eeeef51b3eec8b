// The raster primitives of the graphics library.
#include <benchmark/benchmark.h>

#include "bench_machine.h"
#include "gallery/gallery.h"
#include "pc/graphics.h"

namespace {

using Bench = bench::Machine;

void BM_line_diagonal(benchmark::State& state) {
  Bench b;
  for (auto _ : state) line(0, 0, 639, 479);
}
BENCHMARK(BM_line_diagonal);

void BM_line_mostly_offscreen(benchmark::State& state) {
  Bench b;
  for (auto _ : state) line(-30000, -20000, 30000, 20000);
}
BENCHMARK(BM_line_mostly_offscreen);

// What the machine does before a display presents: the frame from the screen and the console,
// here with the menu's text on the screen.
void BM_publish_frame(benchmark::State& state) {
  Bench b;
  init_f();
  for (auto _ : state) benchmark::DoNotOptimize(b.machine.publish().generation);
}
BENCHMARK(BM_publish_frame);

void BM_clearviewport(benchmark::State& state) {
  Bench b;
  for (auto _ : state) clearviewport();
}
BENCHMARK(BM_clearviewport);

void BM_floodfill_screen(benchmark::State& state) {
  Bench b;
  setfillstyle(SOLID_FILL, 7);
  for (auto _ : state) floodfill(320, 240, 15);
}
BENCHMARK(BM_floodfill_screen);

}  // namespace

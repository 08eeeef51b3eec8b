// What the terminal display costs a frame: the whole screen drawn anew (a figure appearing,
// a resize) and the frame after one typed character (only the changed cells are written).
#ifdef VORTANIQ_HAVE_TERMINAL
#include <benchmark/benchmark.h>

#include <string>

#include "bench_machine.h"
#include "display/terminal/render.h"
#include "drawing/grafica.h"
#include "figures/figures.h"
#include "gallery/gallery.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/machine.h"

namespace {

using display::term::Caps;
using display::term::ColorMode;
using display::term::PixelMode;

using Screens = bench::Machine;

Caps symbols(ColorMode colors) {
  Caps c;
  c.pixels = PixelMode::symbols;
  c.colors = colors;
  return c;
}

// A whole frame of a figure, in a 100 x 38 terminal.
void BM_terminal_full_frame(benchmark::State& state, int figure, ColorMode colors) {
  Screens s;
  figures::find(figure)->draw();
  display::term::Renderer r(symbols(colors));
  r.resize(100, 38, 0, 0);
  std::string out;
  const pc::Frame& frame = s.machine.publish();
  for (auto _ : state) {
    r.invalidate();
    out.clear();
    r.frame(frame, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK_CAPTURE(BM_terminal_full_frame, mandel_truecolor, 21, ColorMode::truecolor)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_terminal_full_frame, koch_240, 17, ColorMode::indexed240)
    ->Unit(benchmark::kMillisecond);

// The menu with one more character typed at the prompt.
void BM_terminal_typed_character(benchmark::State& state) {
  Screens s;
  init_f();
  display::term::Renderer r(symbols(ColorMode::truecolor));
  r.resize(100, 38, 0, 0);
  std::string out;
  r.frame(s.machine.publish(), out);
  bool seven = false;
  for (auto _ : state) {
    seven = !seven;
    console_write(seven ? "7\b" : " \b");  // one cell changes, the cursor stays
    out.clear();
    r.frame(s.machine.publish(), out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_terminal_typed_character)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif

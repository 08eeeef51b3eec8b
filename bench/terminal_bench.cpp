// What the terminal display costs a frame: the whole screen drawn anew (a figure appearing,
// a resize) and the frame after one typed character (only the changed cells are written), in
// symbols, sixel and kitty; and a present with the explanation panel shown, which makes the
// panel from the frame and writes what changed. The "bytes" counter is what one such frame
// writes to the terminal.
#ifdef VORTANIQ_HAVE_TERMINAL
#include <benchmark/benchmark.h>

#include <string>

#include "bench_machine.h"
#include "display/terminal/render.h"
#include "drawing/grafica.h"
#include "explain/panel.h"
#include "figures/figures.h"
#include "gallery/gallery.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "pc/step.h"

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

Caps pixels(PixelMode mode) {
  Caps c;
  c.pixels = mode;
  c.colors = ColorMode::truecolor;
  c.kitty_frames = true;
  return c;
}

// A terminal of 8 x 16 cells that shows the screen at this scale.
void resize_for(display::term::Renderer& r, int scale) {
  r.resize(scale == 1 ? 100 : 180, scale == 1 ? 40 : 70, 8, 16);
}

// A digit typed at the prompt, in pixel mode: the frame after "7" is the one counted; the
// next one takes it back so that every pass types the same digit.
void BM_terminal_typed_digit(benchmark::State& state, PixelMode mode, int scale) {
  Screens s;
  init_f();
  s.machine.con.reading = true;  // the cursor shows, as while the menu waits for a line
  display::term::Renderer r(pixels(mode));
  resize_for(r, scale);
  std::string out;
  r.frame(s.machine.publish(), out);
  for (auto _ : state) {
    console_write("7");
    out.clear();
    r.frame(s.machine.publish(), out);
    benchmark::DoNotOptimize(out.data());
    state.counters["bytes"] = static_cast<double>(out.size());
    console_write("\b \b");
    std::string back;
    r.frame(s.machine.publish(), back);
  }
}
BENCHMARK_CAPTURE(BM_terminal_typed_digit, sixel_1x, PixelMode::sixel, 1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_terminal_typed_digit, sixel_2x, PixelMode::sixel, 2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_terminal_typed_digit, kitty_1x, PixelMode::kitty, 1)
    ->Unit(benchmark::kMicrosecond);

// A whole picture in pixel mode: the figure appearing after the menu.
void BM_terminal_pixel_frame(benchmark::State& state, int figure, PixelMode mode) {
  Screens s;
  init_f();
  display::term::Renderer r(pixels(mode));
  resize_for(r, 1);
  std::string menu;
  r.frame(s.machine.publish(), menu);
  clearviewport();
  figures::find(figure)->draw();
  const pc::Frame figure_frame = s.machine.publish();
  init_f();
  const pc::Frame menu_frame = s.machine.publish();
  std::string out;
  for (auto _ : state) {
    out.clear();
    r.frame(figure_frame, out);
    benchmark::DoNotOptimize(out.data());
    state.counters["bytes"] = static_cast<double>(out.size());
    menu.clear();
    r.frame(menu_frame, menu);
  }
}
BENCHMARK_CAPTURE(BM_terminal_pixel_frame, kitty_koch, 17, PixelMode::kitty)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_terminal_pixel_frame, kitty_mandel, 21, PixelMode::kitty)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_terminal_pixel_frame, kitty_mira, 26, PixelMode::kitty)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_terminal_pixel_frame, sixel_mira, 26, PixelMode::sixel)
    ->Unit(benchmark::kMillisecond);

// A present with the panel beside the picture at 160 x 48, in symbols: the Koch curve one step
// apart each pass, as it is while it is drawn at slow or stepped through; the panel made
// from each frame (panel_of), the picture and the panel's changed cells written.
void BM_terminal_panel_present(benchmark::State& state) {
  Screens s;
  clearviewport();
  pc::draw_figure(figures::find(17)->draw, 17);
  s.machine.steps.press(pc::StepKey::back);
  s.machine.steps.render();
  const pc::Frame before = s.machine.publish();
  s.machine.steps.press(pc::StepKey::back);
  s.machine.steps.render();
  const pc::Frame after = s.machine.publish();
  display::term::Renderer r(symbols(ColorMode::truecolor));
  r.resize(160, 48, 0, 0);
  const std::vector<explain::Key> keys = {{"F1", "show or hide this panel"}};
  std::string out;
  bool odd = false;
  for (auto _ : state) {
    odd = !odd;
    const pc::Frame& f = odd ? after : before;
    const explain::Panel panel = explain::panel_of(f, keys);
    out.clear();
    r.frame(f, out, pc::step_status(f.stepping), &panel);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_terminal_panel_present)->Unit(benchmark::kMicrosecond);

}  // namespace
#endif

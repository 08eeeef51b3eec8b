/*
 * Draws one routine on a private machine with a headless display and returns the final screen and
 * step count, plus the recorded calls and elapsed time when asked for. Setup runs at instant
 * speed; a watcher's pace and frame callback take effect only once the screen is cleared. Screen
 * and calls are taken before graphics close. The palette names also feed the facts that describe a
 * figure.
 */
#include "export/render.h"

#include <optional>

#include "display/headless/headless.h"
#include "drawing/grafica.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "pc/step.h"

namespace exporter {

const char* palette_name(Palette p) {
  switch (p) {
    case Palette::grey:
      return "grey";
    case Palette::red_green:
      return "red-green";
    case Palette::standard:
      break;
  }
  return "standard";
}

std::optional<Palette> parse_palette(std::string_view name) {
  // Matching against palette_name's own output keeps both directions in step; the comparison is
  // exact, so case matters.
  for (Palette p : {Palette::standard, Palette::grey, Palette::red_green})
    if (name == palette_name(p)) return p;
  return std::nullopt;
}

Rendering render(void (*draw)(), unsigned seed, Palette palette, const Watch* watch,
                 bool record_calls, std::optional<std::uint64_t> steps) {
  display::Headless display;
  pc::Machine machine({.displays = {&display},
                       .seed = seed,
                       .speed = pc::Speed::instant,
                       .frame_ns = watch ? watch->frame_ns : pc::Pace::kDisplayFrameNs});
  pc::Current current(machine);
  Rendering out;
  // The gallery's order: seed, graphics, the standard palette, a cleared screen, the figure.
  grafica();
  grafica_palette(0, 0);
  // The ramps go on top of the standard palette, as a caller of grafica_palette would do it;
  // the red-to-green one leaves index 0 black.
  if (palette == Palette::grey) grafica_palette(0, 4);
  if (palette == Palette::red_green) grafica_palette(6, 8);
  clearviewport();
  std::uint64_t start_ms = 0;
  if (watch) {
    machine.sync();
    machine.set_speed(watch->speed);
    // Read after the setup, so the watcher's milliseconds and out.ms count from the cleared
    // screen.
    start_ms = display.now_ms();
    if (watch->frame) {
      watch->frame(pc::frame_of(machine.screen), 0);
      display.on_present = [&](const pc::Frame& f) {
        watch->frame(f, display.now_ms() - start_ms);
      };
    }
  }
  {
    // Exists only around the routine, so the setup above is not recorded.
    std::optional<drawing::CallLog> log;
    if (record_calls) log.emplace();
    try {
      // With no limit given, the largest 64-bit value serves as one.
      out.steps = pc::draw_steps(draw, steps.value_or(~std::uint64_t{0}));
    } catch (...) {
      closegraph();
      throw;
    }
    if (log) out.calls = std::move(log->calls);
  }
  out.screen = machine.screen;
  if (watch) {
    out.ms = display.now_ms() - start_ms;
    // The hook must not report frames after the final one, which is sent by hand below.
    display.on_present = nullptr;
    if (watch->frame) watch->frame(pc::frame_of(machine.screen), out.ms);
  }
  closegraph();
  return out;
}

Facts describe(const figures::Figure& f, Palette palette, unsigned seed) {
  Facts facts = {{"Title", std::string(f.title)},
                 {"Figure", std::to_string(f.number)},
                 {"Routine", f.routine},
                 {"Palette", palette_name(palette)}};
  if (f.uses_random) facts.emplace_back("Seed", std::to_string(seed));
  facts.emplace_back("Software", std::string("vortaniq ") + VORTANIQ_VERSION);
  return facts;
}

}  // namespace exporter

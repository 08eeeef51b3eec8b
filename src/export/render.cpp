#include "export/render.h"

#include "display/headless/headless.h"
#include "drawing/grafica.h"
#include "pc/graphics.h"
#include "pc/machine.h"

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
  for (Palette p : {Palette::standard, Palette::grey, Palette::red_green})
    if (name == palette_name(p)) return p;
  return std::nullopt;
}

Rendering render(void (*draw)(), unsigned seed, Palette palette) {
  display::Headless display;
  pc::Machine machine({.displays = {&display}, .seed = seed});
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
  {
    drawing::CallLog log;
    try {
      draw();
    } catch (...) {
      closegraph();
      throw;
    }
    out.calls = std::move(log.calls);
  }
  out.screen = machine.screen;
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

// The window's explanation panel at one present while a figure is drawn: its update (the
// state lines new at every present, the marked line moving) and its drawing, on a software
// renderer of the window's size (the renderer the window gets under Xvfb and without a GPU).
// The aim is well within a 60 Hz frame (16.7 ms) at `slow`, which presents every frame.
// "first" is a figure's first present, which lays the panel out and renders every line.
#ifdef VORTANIQ_HAVE_WINDOW
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_machine.h"
#include "display/window/panel_view.h"
#include "display/window/placement.h"
#include "explain/panel.h"
#include "figures/figures.h"
#include "pc/step.h"

namespace {

namespace w = display::window;

// Koch's panels as the window shows them while the curve is drawn: one per step from the
// first, each worked out from the published frame (explain::panel_of) as the window does.
std::vector<explain::Panel> koch_panels(int steps) {
  bench::Machine m;
  pc::draw_figure(figures::find(17)->draw, 17);
  m.machine.steps.press(pc::StepKey::start);
  std::vector<explain::Panel> panels;
  const std::vector<explain::Key> keys = {{"F1", "hide the panel"}};
  for (int step = 1; step <= steps; ++step) {
    m.machine.steps.press(pc::StepKey::forward);
    m.machine.steps.render();
    panels.push_back(explain::panel_of(m.machine.publish(), keys));
  }
  return panels;
}

// A window's renderer on a surface of the widened window's size at `scale`.
struct Output {
  explicit Output(int scale)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, 1120 * scale, 480 * scale, 32,
                                               SDL_PIXELFORMAT_ARGB8888)),
        renderer(SDL_CreateSoftwareRenderer(surface)) {}
  ~Output() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  SDL_Surface* surface;
  SDL_Renderer* renderer;
};

void panel_present(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  Output out(scale);
  w::PanelView view(out.renderer);
  const w::Rect area = w::split(1120 * scale, 480 * scale, false, true).panel;
  const std::vector<explain::Panel> panels = koch_panels(64);
  view.update(panels[0], area, scale);
  std::size_t i = 0;
  for (auto _ : state) {
    i = i + 1 == panels.size() ? 1 : i + 1;
    view.update(panels[i], area, scale);
    view.draw();
  }
  state.SetLabel(view.ok() ? "fonts open" : "no fonts");
}

// A figure's first present: every line laid out and rendered anew.
void panel_first(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  Output out(scale);
  const w::Rect area = w::split(1120 * scale, 480 * scale, false, true).panel;
  const explain::Panel panel = koch_panels(100).back();
  for (auto _ : state) {
    w::PanelView view(out.renderer);
    view.update(panel, area, scale);
    view.draw();
  }
}

BENCHMARK(panel_present)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(panel_first)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
#endif  // VORTANIQ_HAVE_WINDOW

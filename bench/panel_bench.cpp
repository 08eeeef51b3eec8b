// The explanation panel worked out from a published frame (explain/panel.h), as a display does
// for every frame it presents while its panel is shown: the figure drawn to its last step, so
// that the panel has its call, its pen and, for koch, its digit index. A display's own layout
// and drawing of the text come on top; this is what they share.
#include <benchmark/benchmark.h>

#include "bench_machine.h"
#include "explain/panel.h"
#include "figures/figures.h"
#include "pc/step.h"

namespace {

void panel(benchmark::State& state, int number) {
  bench::Machine m;
  pc::draw_figure(figures::find(number)->draw, number);
  const pc::Frame& frame = m.machine.publish();
  const std::vector<explain::Key> keys = {{"F1", "hide the panel"}};
  for (auto _ : state) {
    explain::Panel p = explain::panel_of(frame, keys);
    benchmark::DoNotOptimize(p);
  }
}

BENCHMARK_CAPTURE(panel, koch, 17)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(panel, mandel, 21)->Unit(benchmark::kMicrosecond);

}  // namespace

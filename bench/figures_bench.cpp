// Each figure of the gallery, drawn on the headless display: one benchmark per figure. Each
// also times the figure's bare build (bare/bare.h) for as many rounds and reports
//   bare_us  the bare build's time per round, in microseconds
//   x_bare   the figure's time over its bare build's: what the gallery's layers add.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bare/bare.h"
#include "bench_machine.h"
#include "drawing/grafica.h"
#include "figures/figures.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "pc/random.h"

namespace {

void draw_figure(benchmark::State& state, const figures::Figure* f) {
  bench::Machine machine;
  pc::seed_random(1);
  using Clock = std::chrono::steady_clock;
  using Micro = std::chrono::duration<double, std::micro>;
  const auto start = Clock::now();
  for (auto _ : state) {
    clearviewport();
    f->draw();
  }
  const Micro figure = Clock::now() - start;
  const bare::Routine routine = bare::routine(f->routine);
  if (state.iterations() == 0) return;
  // The same number of rounds of the bare build, on a screen cleared each round as the
  // gallery's is, both timed on the same clock.
  pc::seed_random(1);
  const auto t0 = Clock::now();
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
    bare::screen.pixels.fill(0);
    routine();
    benchmark::DoNotOptimize(bare::screen.pixels.data());
  }
  const Micro bare = Clock::now() - t0;
  state.counters["bare_us"] = bare.count() / static_cast<double>(state.iterations());
  state.counters["x_bare"] = figure.count() / bare.count();
}

const bool registered = [] {
  for (const figures::Figure& f : figures::all())
    benchmark::RegisterBenchmark((std::to_string(f.number) + "_" + f.routine).c_str(), draw_figure,
                                 &f)
        ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace

// Each figure of the gallery, drawn on the headless display: one benchmark per figure built.
// Each also times the figure's bare loop (bench/bare) for as many rounds and reports
//   bare_us  the bare loop's time per round, in microseconds
//   x_bare   the figure's time over its bare loop's: what the gallery's layers add.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>

#include "bench_machine.h"
#include "canvas.h"
#include "drawing/grafica.h"
#include "figures/figures.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "pc/random.h"

namespace {

const bare::Loop* loop_of(std::string_view routine) {
  for (const bare::Loop& l : bare::loops())
    if (routine == l.routine) return &l;
  return nullptr;
}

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
  const bare::Loop* loop = loop_of(f->routine);
  if (!loop || state.iterations() == 0) return;
  // The same number of rounds of the bare loop, on a canvas cleared each round as the
  // screen is, both timed on the same clock.
  bare::Canvas canvas;
  pc::seed_random(1);
  const auto t0 = Clock::now();
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
    canvas.clear();
    loop->draw(canvas);
    benchmark::DoNotOptimize(canvas.pixels.data());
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

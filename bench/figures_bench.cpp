// Each figure of the gallery, drawn on the headless display: one benchmark per figure built.
#include <benchmark/benchmark.h>

#include <string>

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
  for (auto _ : state) {
    clearviewport();
    f->draw();
  }
}

const bool registered = [] {
  for (const figures::Figure& f : figures::all())
    benchmark::RegisterBenchmark((std::to_string(f.number) + "_" + f.routine).c_str(), draw_figure,
                                 &f)
        ->Unit(benchmark::kMicrosecond);
  return true;
}();

}  // namespace

// Stepping back through each figure of the gallery, the worst case: from the last step to the
// one before, which draws the figure once more on the scratch machine, then the frame that
// shows it published. One benchmark per figure, in milliseconds; `steps` is the figure's total.
// The aim is a step within one 60 Hz frame (16 ms) with the x87 extended type, and within
// 50 ms with the portable one.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_machine.h"
#include "figures/figures.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "pc/random.h"
#include "pc/step.h"

namespace {

void step_back(benchmark::State& state, const figures::Figure* f) {
  bench::Machine m;
  pc::seed_random(1);
  clearviewport();
  pc::draw_figure(f->draw, f->number);  // finished, and still steppable until the next drawing
  pc::Stepper& steps = m.machine.steps;
  steps.press(pc::StepKey::back);  // to the step before the last
  // Back and forward between the two steps before the last: every press draws anew.
  bool back = true;
  for (auto _ : state) {
    steps.press(back ? pc::StepKey::back : pc::StepKey::forward);
    steps.render();
    benchmark::DoNotOptimize(m.machine.publish().pixels.data());
    back = !back;
  }
  state.counters["steps"] = static_cast<double>(steps.state().total);
}

const bool registered = [] {
  for (const figures::Figure& f : figures::all())
    benchmark::RegisterBenchmark(
        ("step_back/" + std::to_string(f.number) + "_" + f.routine).c_str(), step_back, &f)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

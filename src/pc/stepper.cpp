/*
 * Steers a figure by one comparison: each counted step checks live_ against stop_at_, and
 * reached() acts on the mode once the count gets there. begin() copies the machine's state, and
 * draw_scratch() replays the routine from that copy, to learn the total or to make an earlier
 * picture. A change to the mode, the pause, the view or the total has to end in update_stop(),
 * because count() looks at nothing else. The scratch machine has a Stepper of its own, which
 * draw_steps() puts in limited mode.
 */
#include "pc/stepper.h"

#include <algorithm>

#include "pc/exit.h"
#include "pc/machine.h"

namespace pc {
namespace {

// Thrown by a limited drawing at its limit, caught by draw_steps: it unwinds the routine.
struct Unwind {};

}  // namespace

// The machine as a figure began: what its scratch machine starts from.
struct Stepper::Start {
  Screen screen;
  GraphicsState gfx;
  World world;
  std::uint32_t rng = 0;
};

Stepper::Stepper() = default;
Stepper::~Stepper() = default;

bool Stepper::reached() {
  switch (mode_) {
    case Mode::limited:
      throw Unwind{};
    case Mode::finished:
      // Puts stop_at_ back to kNever, so later drawing outside a figure no longer comes here.
      end();
      return false;
    case Mode::under_way:
      return must_hold();
    case Mode::idle:
      break;
  }
  return false;
}

void Stepper::begin(const Machine& m, void (*routine)(), int number) {
  if (!start_) start_ = std::make_unique<Start>();
  start_->screen = m.screen;
  start_->gfx = m.gfx;
  start_->world = m.world;
  start_->world.recorder = nullptr;  // the scratch draws unobserved
  start_->rng = m.rng;
  routine_ = routine;
  number_ = number;
  mode_ = Mode::under_way;
  live_ = 0;
  following_ = true;
  view_ = target_ = 0;
  total_.reset();
  drawn_.reset();
  stepped_ = paused_;
  if (paused_) {
    // Needs start_ and routine_ as set above. With no total known update_stop() would set no stop,
    // and a figure begun in pause would run on.
    total();
    following_ = false;  // held at step 0
  }
  update_stop();
}

void Stepper::finish() {
  mode_ = Mode::finished;
  total_ = live_;
  view_ = std::min(view_, live_);
  update_stop();
}

void Stepper::end() {
  mode_ = Mode::idle;
  stepped_ = false;
  following_ = true;
  view_ = target_ = 0;
  total_.reset();
  drawn_.reset();
  update_stop();
}

void Stepper::press(StepKey k) {
  const bool figure = mode_ == Mode::under_way || mode_ == Mode::finished;
  if (k == StepKey::pause) {
    paused_ = !paused_;
    if (figure) {
      stepped_ = true;
      total();
      if (paused_) {
        // Read before following_ is cleared, while shown() can still give the live step.
        view_ = shown();
        following_ = false;
      } else {
        // Resuming goes on from the live step.
        following_ = true;
        target_ = 0;
      }
    }
    update_stop();
    return;
  }
  if (!figure) return;
  stepped_ = true;
  const std::uint64_t n = total();
  const std::uint64_t at = std::min(shown(), n);
  // At least one step: of 250 steps 1% is 2 and 10% is 25; of 40 steps 1% rounds down to 0 and
  // becomes 1.
  const auto stride = [n](std::uint64_t percent) {
    return std::max<std::uint64_t>(1, n * percent / 100);
  };
  // Compares before subtracting, as the counts are unsigned: from step 3, 10 back gives 0 and does
  // not wrap.
  const auto back = [at](std::uint64_t s) { return at > s ? at - s : 0; };
  const auto forward = [at, n](std::uint64_t s) { return n - at > s ? at + s : n; };
  std::uint64_t to = at;
  switch (k) {
    case StepKey::back:
      to = back(1);
      break;
    case StepKey::forward:
      to = forward(1);
      break;
    case StepKey::back_1pct:
      to = back(stride(1));
      break;
    case StepKey::forward_1pct:
      to = forward(stride(1));
      break;
    case StepKey::back_10pct:
      to = back(stride(10));
      break;
    case StepKey::forward_10pct:
      to = forward(stride(10));
      break;
    case StepKey::start:
      to = 0;
      break;
    case StepKey::end:
    case StepKey::pause:
      to = n;
      break;
  }
  // A figure that draws on cannot show a step of its own choosing: a step there holds it.
  if (mode_ == Mode::under_way && k != StepKey::end) paused_ = true;
  show(to);
}

void Stepper::show(std::uint64_t step) {
  following_ = false;
  view_ = step;
  // With live_ at 100, a step of 150 keeps hurrying() true until the count is 150; in pause,
  // stop_at_ then halts the figure there.
  if (mode_ == Mode::under_way && step > live_) target_ = step;
  update_stop();
}

void Stepper::render() {
  if ((mode_ != Mode::under_way && mode_ != Mode::finished) || following_ || view_ >= live_ ||
      drawn_ == view_)
    return;
  draw_scratch(view_);
}

bool Stepper::must_hold() const {
  // Matches the stop that update_stop() sets while under way, plus live_ having got to view_;
  // change the two together.
  return mode_ == Mode::under_way && paused_ && !following_ && view_ <= live_ && total_ &&
         view_ < *total_;
}

void Stepper::rush() {
  if (mode_ != Mode::under_way) return;
  following_ = true;
  // A target the count does not reach, so the hurry lasts until the figure leaves under_way.
  target_ = kNever;
  update_stop();
}

void Stepper::release() {
  paused_ = false;
  following_ = true;
  target_ = 0;
  update_stop();
}

Stepping Stepper::state() const {
  Stepping s;
  s.paused = paused_;
  s.figure = mode_ == Mode::under_way || mode_ == Mode::finished;
  if (!s.figure) return s;
  s.stepped = stepped_;
  s.step = std::min(shown(), live_);  // a step past the live one is not drawn yet
  s.total = total_.value_or(0);
  return s;
}

int Stepper::figure() const {
  return mode_ == Mode::under_way || mode_ == Mode::finished ? number_ : 0;
}

// start_ is kept after end() for reuse, so figure() has to rule out the seed of a figure already
// over.
std::uint32_t Stepper::start_rng() const { return figure() && start_ ? start_->rng : 0; }

bool Stepper::viewing_scratch() const {
  const bool figure = mode_ == Mode::under_way || mode_ == Mode::finished;
  // Until render() has drawn view_, drawn_ differs and the machine's own screen stays in view.
  return figure && !following_ && view_ < live_ && drawn_ == view_;
}

const Screen* Stepper::view_screen() const {
  return viewing_scratch() ? &scratch_->screen : nullptr;
}

const World* Stepper::view_world() const { return viewing_scratch() ? &scratch_->world : nullptr; }

void Stepper::limit(std::uint64_t limit) {
  mode_ = Mode::limited;
  live_ = 0;
  stop_at_ = limit;
}

// Leaves live_ as it is: draw_scratch() reads it after a fault, when the limit is already lifted.
void Stepper::unlimit() {
  mode_ = Mode::idle;
  stop_at_ = kNever;
}

std::uint64_t Stepper::total() {
  if (!total_) total_ = draw_scratch(kNever);
  return *total_;
}

void Stepper::update_stop() {
  switch (mode_) {
    case Mode::idle:
      stop_at_ = kNever;
      break;
    case Mode::limited:
      break;
    case Mode::under_way:
      stop_at_ = paused_ && !following_ && total_ && view_ < *total_ ? view_ : kNever;
      break;
    case Mode::finished:
      stop_at_ = 0;  // the next drawing operation ends the context
      break;
  }
}

std::uint64_t Stepper::draw_scratch(std::uint64_t steps) {
  if (!scratch_) scratch_ = std::make_unique<Machine>();
  Machine& s = *scratch_;
  // One copy of the start per step shown, none per step drawn.
  s.screen = start_->screen;
  s.gfx = start_->gfx;
  s.world = start_->world;
  s.rng = start_->rng;
  // Makes the scratch the machine that machine() returns; without it the replay would draw on the
  // live one.
  Current current(s);
  std::uint64_t made = 0;
  try {
    made = draw_steps(routine_, steps);
  } catch (const FloatingPointFault&) {
    // The live figure faults at the same step: its steps end there.
    made = s.steps.live();
  }
  // Learning the total replaces the scratch picture too, so render() must draw an earlier step
  // again.
  drawn_ = made;
  return made;
}

std::uint64_t draw_steps(void (*routine)(), std::uint64_t limit) {
  // Step 0 is the start picture. count() adds before it compares, so a limit of 0 would still let
  // one step through.
  if (limit == 0) return 0;
  Stepper& steps = machine().steps;
  steps.limit(limit);
  // Lifts the limit also when a fault leaves the routine; otherwise the next step would throw
  // Unwind outside this try.
  struct Unlimit {
    Stepper& s;
    ~Unlimit() { s.unlimit(); }
  } unlimit{steps};
  try {
    routine();
  } catch (const Unwind&) {
  }
  return steps.live();
}

void draw_figure(void (*routine)(), int number) { machine().draw_figure(routine, number); }

}  // namespace pc

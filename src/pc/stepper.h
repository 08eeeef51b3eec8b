// The machine's stepper: the state of stepping through the figure under way (pc/step.h), and
// the scratch machine that draws the steps behind the live one.
//
// The figure is drawn live on the machine, which never goes back: its screen is always at the
// live step, at or past the step shown. A step behind the live one is shown from a scratch
// machine (no display, instant, no recorder) made from the state the machine had as the
// figure began (screen, palette, graphics settings, world window and pen, random generator:
// one copy per figure, none per step), on which the figure's routine is run again until it has
// made that many steps and is unwound. Showing a step past the live one lets the live figure
// draw that far at once. The figure's total is learnt the same way, the first time it is
// needed. The beep, the tone, the key queue and the machine's own generator are never touched.
//
// Paused, the machine holds the live figure in its drawing verb at the step shown while that
// step is behind the end (Machine::hold); shown the last step, the figure goes on to its end
// and the gallery beeps as always.
//
// Relies on: pc/step.h, and the machine (pc/machine.h) for the scratch. Cannot: show a step
// of a figure that was not started with draw_figure.
#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "pc/screen.h"
#include "pc/step.h"
#include "pc/world.h"

namespace pc {

class Machine;

class Stepper {
 public:
  Stepper();
  ~Stepper();
  Stepper(const Stepper&) = delete;
  Stepper& operator=(const Stepper&) = delete;

  // Counts a step that reached the machine's screen; true when the stepper has something to
  // do at it: then the machine calls reached(). Inline: every drawing operation counts.
  bool count() { return ++live_ >= stop_at_; }
  // What count() asked for: unwinds a limited drawing at its limit (draw_steps); after a
  // finished figure, ends its context (the gallery draws again); returns true when the figure
  // under way must hold here, paused at the step shown.
  bool reached();
  // Steps made since the figure's (or draw_steps') start.
  std::uint64_t live() const { return live_; }

  // The context of one figure: begin() as its routine is entered, with the machine as it is
  // then and the figure's menu number; finish() once the routine returned; end() when the
  // context is over (reached() does it at the next drawing operation; draw_figure on a throw).
  void begin(const Machine& m, void (*routine)(), int number);
  void finish();
  void end();
  bool under_way() const { return mode_ == Mode::under_way; }
  // The menu number of the figure whose context this is; 0 outside one.
  int figure() const;
  // The random generator's state as that figure began: seeded with it, the figure draws the
  // same picture again. 0 outside a figure.
  std::uint32_t start_rng() const;
  // Learns the figure's total now, if it is not known yet (it is drawn once on the scratch),
  // so that the frames published while it is drawn name it.
  void learn_total() { total(); }

  // A step key. Without a figure only pause does something. In a figure drawn at the moment
  // and not paused, a step back or forward, or to the start, pauses it there; the end does
  // not (the rest is drawn at once). Strides of p % are max(1, total * p / 100) steps, and
  // the step shown stays within 0..total.
  void press(StepKey k);
  // After the keys of one wait: draws the step shown on the scratch machine when it is
  // behind the live one (and not drawn there already).
  void render();
  // The figure under way must wait here: paused, and the step shown is not past the live one
  // and not the last.
  bool must_hold() const;
  // No input can come any more to end a pause: the pause ends.
  void release();
  // The live figure is to reach the step shown at once, unpaced.
  bool hurrying() const { return mode_ == Mode::under_way && live_ < target_; }
  // The rest of the figure under way is to be drawn at once: the step shown follows the live
  // one to the end, unpaced and not held; the pause mode stays as it is for the next figure.
  void rush();

  // The state the published frame carries.
  Stepping state() const;
  // The screen to show in place of the machine's own: the scratch's, while the step shown is
  // behind the live one; else null.
  const Screen* view_screen() const;
  // Likewise the world window, with its pen and latest call: the scratch's at the step shown.
  const World* view_world() const;

  // draw_steps' mode: counts from 0 and unwinds at `limit` (>= 1); unlimit() ends it.
  void limit(std::uint64_t limit);
  void unlimit();

 private:
  enum class Mode { idle, limited, under_way, finished };
  struct Start;
  static constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

  std::uint64_t shown() const { return following_ ? live_ : view_; }
  bool viewing_scratch() const;  // the step shown is the scratch's
  std::uint64_t total();         // drawn on the scratch the first time it is asked for
  void show(std::uint64_t step);
  void update_stop();
  // The scratch machine from the start state, the routine run on it up to `steps` steps;
  // returns the steps it made.
  std::uint64_t draw_scratch(std::uint64_t steps);

  Mode mode_ = Mode::idle;
  std::uint64_t live_ = 0;
  std::uint64_t stop_at_ = kNever;
  bool paused_ = false;
  bool stepped_ = false;
  bool following_ = true;   // the step shown is the live one
  std::uint64_t view_ = 0;  // the step shown, when not following
  std::uint64_t target_ = 0;
  std::optional<std::uint64_t> total_;
  std::optional<std::uint64_t> drawn_;  // the step the scratch screen shows
  void (*routine_)() = nullptr;
  int number_ = 0;
  std::unique_ptr<Start> start_;
  std::unique_ptr<Machine> scratch_;
};

}  // namespace pc

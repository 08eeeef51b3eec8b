// Stepping through a drawing: what the displays and the gallery need of it.
//
// A step is one graphics operation that reaches the screen while a figure is drawn (a line, a
// point, a cleared screen, ...), counted from the figure's start: step 0 is the screen as the
// figure's routine is entered, step K the screen after its first K operations. The machine
// counts them in its drawing verb (Machine::drew) and can show any step of the figure under
// way, back and forth, without keeping a picture per step: a step behind the one drawn live is
// the figure drawn again, from the state it started from, on a scratch machine (pc/stepper.h).
//
// The controls are keys that never go into the gallery's key queue (Keyboard::push_step); a
// display maps its own keys to them. What a display shows of the stepping is one line,
// step_status(), of the state every published frame carries (Frame::stepping).
//
// Relies on: nothing but the standard library (the free functions work on the current
// machine, pc/machine.h). Cannot: step a figure that keeps state of its own between two runs
// of its routine, or one that waits for input.
#pragma once
#include <cstdint>
#include <string>

namespace pc {

// The step controls, as a display hands them to the keyboard (Keyboard::push_step).
enum class StepKey {
  pause,          // pause or resume the drawing; the mode holds across figures
  back,           // one step back
  forward,        // one step forward
  back_1pct,      // 1 % of the figure's steps back (at least one step)
  forward_1pct,   // ... forward
  back_10pct,     // 10 % of the figure's steps back (at least one step)
  forward_10pct,  // ... forward
  start,          // to step 0, the screen as the figure began
  end,            // to the last step: the figure drawn to its end (which sounds the beep)
};

// The function keys of the step controls, the same in every display:
//   F2  10 % back   F3  1 % back   F4  one step back   F5  pause / resume
//   F6  one step forward   F7  1 % forward   F8  10 % forward
//   Shift+F2  to the start   Shift+F8  to the end
// Shift with F3 to F7 changes nothing. Returns false for any other key (function_key is 1 for
// F1), leaving *k alone.
bool step_key_of(int function_key, bool shift, StepKey* k);

// Whether holding the control's key keeps stepping: the steps and strides do; pause and the
// two jumps act once a press.
bool step_key_repeats(StepKey k);

// The stepping state a published frame carries.
struct Stepping {
  // A figure's context: from its routine's start until the gallery draws again after it
  // (the menu), so that a finished figure can still be stepped through while the program
  // waits for a key.
  bool figure = false;
  bool paused = false;      // the pause mode is on (also at the menu)
  bool stepped = false;     // in this figure a step key was pressed, or it started paused
  std::uint64_t step = 0;   // the step shown, 0..total
  std::uint64_t total = 0;  // the figure's steps; known once stepped, drawn at a pace or done
                            // (else 0)
  bool operator==(const Stepping&) const = default;
};

// n in decimal with its thousands separated by commas: 0, 999, 1,000, 1,234,567.
std::string group_thousands(std::uint64_t n);

// The one wording of the stepping state, for every display (the window's title, the terminal's
// status row, the page's bar), in UTF-8:
//   "step 1,234 of 4,096"           in a figure that was stepped, not paused
//   "step 1,234 of 4,096 · paused"  in a figure, paused
//   "paused"                        paused with no figure (at the menu)
//   ""                              otherwise: nothing to say, so that a display shows what
//                                   it always has until a step control is used
std::string step_status(const Stepping& s);

// Runs a figure's routine on the current machine as a figure of the gallery: it is counted
// in steps, can be paused and stepped through while it draws (see Keyboard::push_step), and
// after it returns it stays steppable until the next drawing operation (the menu). Paused
// before, the figure begins paused at step 0. `number` is the figure's menu number, which the
// published frames name (Frame::figure) for as long as this lasts; the latest drawing call
// starts anew (none). At a pace (vintage, slow) the figure's total is learnt as it begins, so
// that every frame shown while it is drawn names it. What the routine throws passes through
// (a floating-point fault, the end of the program from a closed window while paused).
void draw_figure(void (*routine)(), int number);

// Runs a routine on the current machine, counting steps from 0, until it has made `limit`
// steps (then it is unwound: figures hold no resources) or has returned. Returns the steps
// made: `limit`, or fewer when the routine returned first. A limit of 0 does not run the
// routine at all. For pictures of a figure after so many steps (the export); not within
// draw_figure.
std::uint64_t draw_steps(void (*routine)(), std::uint64_t limit);

}  // namespace pc

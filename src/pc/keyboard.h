// The keyboard queue: displays push keys in, only the console takes them out.
//
// A key with a character is queued as that character (Enter as '\n'); a key without one
// (an arrow, a function key) is queued as kNoChar: it ends a wait for a key but never becomes
// part of a typed line. `ended` marks the end of input (a script that ran out, Ctrl+D on an
// empty line): once the queue is empty, every wait ends at once.
//
// A display that can no longer go on (its window was closed, Ctrl+C, the device was lost)
// pushes an exit event with the program's status instead of ending anything itself. The event
// goes before every key still queued: the console ends the program with it at its next look
// at the queue.
//
// The display's key for the drawing speed (F9 in the window) is no key of the queue either:
// it is counted apart, and the machine takes the count after every wait. Nor are the step
// controls (pc/step.h): a display pushes them with push_step, and the machine takes them, in
// the order pushed, after every wait (also the waits of a paced or paused drawing).
#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/step.h"

namespace pc {

inline constexpr int kNoChar = -1;

class Keyboard {
 public:
  void push(int key) { keys_.push_back(key); }
  void push_text(std::string_view s) {
    for (char c : s) keys_.push_back(static_cast<unsigned char>(c));
  }
  void end() { ended_ = true; }
  // The first exit event wins; later ones change nothing.
  void push_exit(int status) {
    if (!exit_) exit_ = status;
  }
  void step_speed() { ++speed_steps_; }
  // A step control, never a key of the queue.
  void push_step(StepKey k) { step_keys_.push_back(k); }

  bool empty() const { return keys_.empty(); }
  bool ended() const { return ended_; }
  std::optional<int> exit_status() const { return exit_; }
  int front() const { return keys_.front(); }  // !empty() only
  int pop() {                                  // !empty() only
    const int k = keys_.front();
    keys_.pop_front();
    return k;
  }
  std::size_t size() const { return keys_.size(); }
  // The speed steps asked for since the last call.
  int take_speed_steps() { return std::exchange(speed_steps_, 0); }
  // The step controls pushed since the last call, in order.
  std::vector<StepKey> take_steps() { return std::exchange(step_keys_, {}); }

 private:
  std::deque<int> keys_;
  bool ended_ = false;
  std::optional<int> exit_;
  int speed_steps_ = 0;
  std::vector<StepKey> step_keys_;
};

}  // namespace pc

// The display contract, in two halves. An Output shows the published frame and plays the
// speaker's tone; an Input feeds the keyboard queue and keeps the time. A Display is both:
// the window (SDL2), the terminal and the headless one. A console of standard input alone is
// only an Input. Neither half ever draws on the screen or ends the program: a device that
// cannot go on (a closed window, Ctrl+C, a lost terminal) pushes an exit event into the
// keyboard queue, and the console ends the program with it.
#pragma once
#include <cstdint>

#include "pc/frame.h"
#include "pc/keyboard.h"

namespace pc {

class Output {
 public:
  virtual ~Output() = default;
  // Opens the device. false: it is not there (no X server, no terminal); nothing to undo.
  virtual bool start() = 0;
  // Gives the device back as it was. Called once after a successful start().
  virtual void stop() = 0;
  // Shows the frame; called before every wait when the screen changed since the last call.
  virtual void present(const Frame& frame) = 0;
  // Starts a tone of hz (> 0) or silences it (0).
  virtual void tone(int hz) = 0;
};

class Input {
 public:
  virtual ~Input() = default;
  // Sleeps until a key arrives or timeout_ms pass (negative: no limit), pushing what arrived
  // into kb; marks kb.end() when no input can come any more, and pushes an exit event when the
  // program has to end (the window was closed, Ctrl+C).
  virtual void wait(Keyboard& kb, int timeout_ms) = 0;
  // Milliseconds on a monotonic clock; the headless display's clock is virtual.
  virtual std::uint64_t now_ms() = 0;
  // How long kbhit() sleeps in wait() when no key is waiting, before it says so: a short
  // while. An input whose wait wakes for everything the program acts on (keys, the speed and
  // step controls, the end of input, an exit) may answer -1: kbhit() then sleeps until one of
  // them comes, and a program that asks it again and again costs nothing meanwhile.
  virtual int kbhit_sleep_ms() const { return 50; }
};

class Display : public Output, public Input {};

}  // namespace pc

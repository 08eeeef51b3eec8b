// The display contract. A display presents the screen, feeds the keyboard queue, plays a tone
// and keeps the time; it never draws on the screen itself. Three stand side by side: the
// window (SDL2), the terminal, and the headless one that lives in memory.
#pragma once
#include <cstdint>

#include "pc/keyboard.h"
#include "pc/screen.h"

namespace pc {

class Display {
 public:
  virtual ~Display() = default;

  // Opens the device. false: it is not there (no X server, no terminal); nothing to undo.
  virtual bool start() = 0;
  // Gives the device back as it was. Called once after a successful start().
  virtual void stop() = 0;
  // Shows the screen; called before every wait when the screen changed since the last call.
  virtual void present(const Screen& screen) = 0;
  // Sleeps until a key arrives or timeout_ms pass (negative: no limit), pushing what arrived
  // into kb; marks kb.end() when no input can come any more. A display may throw
  // pc::ProgramExit from here (the window was closed, Ctrl+C).
  virtual void wait(Keyboard& kb, int timeout_ms) = 0;
  // Starts a tone of hz (> 0) or silences it (0).
  virtual void tone(int hz) = 0;
  // Milliseconds on a monotonic clock; the headless display's clock is virtual.
  virtual std::uint64_t now_ms() = 0;
};

}  // namespace pc

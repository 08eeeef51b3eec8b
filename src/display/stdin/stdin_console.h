// The console of a program that has no graphics display: keys from the process's standard
// input (one at a time and without echo when it is a terminal), real time. It serves the
// failed graphics start-up's "Press any key to halt:". It shows nothing: it is an input only.
#pragma once
#include "pc/display.h"

namespace display {

class StdinConsole : public pc::Input {
 public:
  void wait(pc::Keyboard& kb, int timeout_ms) override;
  std::uint64_t now_ms() override;
};

}  // namespace display

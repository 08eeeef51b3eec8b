// The console of a program that has no graphics display: keys from the process's standard
// input (one at a time and without echo when it is a terminal), real time. It serves the
// failed graphics start-up's "Press any key to halt:".
#pragma once
#include "pc/display.h"

namespace pc {

class StdinConsole : public Display {
 public:
  bool start() override { return false; }  // it is no graphics display
  void stop() override {}
  void present(const Screen&) override {}
  void wait(Keyboard& kb, int timeout_ms) override;
  void tone(int) override {}
  std::uint64_t now_ms() override;
};

}  // namespace pc

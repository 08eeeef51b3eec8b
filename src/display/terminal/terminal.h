// The terminal display: the gallery in a text terminal, for machines without a desktop and
// sessions over ssh. It shows the screen as sixel or kitty images where the terminal draws
// pixels, and as Unicode symbols in colour with the console text as real characters
// elsewhere; it reads keys in raw mode, rings the bell for a tone, and gives the terminal
// back as it found it on every way out.
#pragma once
#include <memory>

#include "display/terminal/caps.h"
#include "pc/display.h"

namespace display {

struct TerminalOptions {
  term::Choices choices;  // the mode and colours the user named (caps.h)
  // Say on standard error what the terminal shows and why. Without it that is said only when
  // the mode named is one the terminal did not answer to.
  bool verbose = false;
};

// start() succeeds only when standard input and output are both a terminal.
std::unique_ptr<pc::Display> make_terminal(const TerminalOptions& options = {});

}  // namespace display

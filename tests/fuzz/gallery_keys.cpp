// The gallery's key input on the headless display: any sequence of keys, typed as a person
// would one after another, runs a whole session on a fresh machine. A byte is the key of that
// character, except 0x00, a key without a character (an arrow), and 0xFF, which closes the
// display (the window's close button) with the status of the byte after it. What must hold:
// the session ends (the input does, at the latest), with status 0 (after entry 0, the end of
// input, or a first entry that is no number) or the status the display closed with, never a
// fault or an internal error; and graphics is closed on the way out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "display/headless/headless.h"
#include "gallery/gallery.h"
#include "pc/machine.h"

namespace {

[[noreturn]] void broken(const char* what, int status) {
  std::fprintf(stderr, "gallery: %s (exit status %d)\n", what, status);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Each entry may draw a figure; a few dozen keys make a long enough session.
  if (size > 64) return -1;
  display::Headless screen;
  int close_status = -1;
  for (std::size_t i = 0; i < size && close_status < 0; ++i) {
    if (data[i] == 0x00) {
      screen.press_nochar();
    } else if (data[i] == 0xFF) {
      close_status = i + 1 < size ? data[i + 1] : 0;
      screen.close(close_status);
    } else {
      screen.type(std::string(1, static_cast<char>(data[i])));
    }
  }
  std::ostringstream text;
  pc::Machine machine({.displays = {&screen}, .text_input = &screen, .text_output = &text});
  int status = 0;
  {
    pc::Current current{machine};
    status = gallery_main();
  }
  if (status != 0 && status != close_status)
    broken("the session ended with a status of its own", status);
  if (screen.started()) broken("graphics was left open", status);
  if (screen.starts() != 1) broken("graphics was not opened once", status);
  return 0;
}

// The PC stand-in's state, in one place: the screen, the graphics library's settings, the
// console's cursor and line buffer, the keyboard queue, the random generator and the display.
// The free functions of graphics.h, console.h and speaker.h reach it through machine(); a test
// makes a fresh Machine and makes it current with a MachineScope.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/display.h"
#include "pc/keyboard.h"
#include "pc/screen.h"

namespace pc {

// Thrown to end the program with a status, as the platform's exit() would; the gallery's
// entry point catches it, closes graphics and returns the status.
struct ProgramExit {
  int status;
};

// A floating-point fault (a value that cannot be mapped to a pixel, a window of zero size):
// ends the program with a message and a non-zero status.
struct FloatingPointFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct GraphicsState {
  bool open = false;
  int result = 0;        // graphresult(): 0 = grOk
  int color = 15;        // current drawing colour
  int fill_pattern = 1;  // 0 empty, 1 solid
  int fill_color = 15;
};

struct ConsoleState {
  int col = 0, row = 0;  // text cursor, counted from 0; 80 x 30 cells of 8 x 16 pixels
  std::string line;      // the buffered input line, ending in '\n' once complete
  std::size_t pos = 0;   // next unread character of `line`
  bool failed = false;   // the stream's failed state after a read that found no number
};

struct Machine {
  Screen screen;
  GraphicsState gfx;
  ConsoleState con;
  Keyboard kb;
  std::uint32_t rng = 1;  // state of the random generator
  int tone_hz = 0;        // what the speaker plays now, 0 for silence

  // Graphics start-up tries these in order and keeps the first that starts.
  std::vector<Display*> displays;
  Display* display = nullptr;  // the started one, while graphics is open
  // Where keys come from and time is kept while no graphics display is open (the failed
  // start-up's "Press any key"); may be null: then no key can be had.
  Display* text_console = nullptr;
  // Where console text goes while graphics is not open.
  std::ostream* text_out = nullptr;  // null: std::cout

  std::uint64_t presented = ~std::uint64_t{0};  // generation last presented

  // The display keys and time come from now: the graphics display, else the text console.
  Display* input() const { return display ? display : text_console; }
  // Presents the screen if it changed since the last present.
  void sync();
};

Machine& machine();

// Makes a machine current for its lifetime and restores the previous one afterwards.
class MachineScope {
 public:
  explicit MachineScope(Machine& m);
  ~MachineScope();
  MachineScope(const MachineScope&) = delete;
  MachineScope& operator=(const MachineScope&) = delete;

 private:
  Machine* previous_;
};

}  // namespace pc

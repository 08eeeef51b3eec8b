// Test fixtures: a fresh PC stand-in on the headless display, and reading console text back
// from the screen.
#pragma once
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "display/headless/headless.h"
#include "pc/exit.h"
#include "pc/frame.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "pc/screen.h"

namespace test {

// A machine of its own on a headless display with scripted keys; console text written while
// graphics is closed goes to `out`.
struct Session {
  display::Headless display;
  std::ostringstream out;
  pc::Machine machine;
  pc::Current current{machine};

  explicit Session(std::string_view keys = {}, bool detected = true)
      : display(keys, detected),
        machine({.displays = {&display}, .text_input = &display, .text_output = &out}) {}
  // Opens graphics as the gallery does, for tests of single layers.
  void open() {
    int d = DETECT, m = 0;
    initgraph(&d, &m, "");
  }
  const pc::Screen& screen() const { return machine.screen; }
  // The frame the displays would be shown now.
  const pc::Frame& frame() { return machine.publish(); }
  int count(int color) const {
    int n = 0;
    for (auto p : machine.screen.pixels) n += p == color;
    return n;
  }
  // Beeps so far: starts of the 1000 Hz tone.
  int beeps() const {
    int n = 0;
    for (auto [ms, hz] : display.tones()) n += hz == 1000;
    return n;
  }
};

// The bounding box of the lit (non-zero) pixels: first and last column and row. On a blank
// screen it is empty (x0 > x1).
struct Box {
  int x0 = pc::Screen::kWidth, y0 = pc::Screen::kHeight, x1 = -1, y1 = -1;
};
Box lit_box(const pc::Screen& s);

// The text of console row `row` (0-based), decoded cell by cell against the 8 x 16 font;
// a cell that is no printable ASCII glyph in colour 15 on 0 reads as '?'. Trailing blanks
// are dropped.
std::string text_row(const pc::Screen& s, int row);
std::string text_row(const pc::Frame& f, int row);

// The screen a routine leaves after `steps` steps (pc::draw_steps; all of them for none), on a
// session of its own as the gallery draws a figure: the generator seeded with `seed`, the
// standard palette, a cleared screen.
std::vector<std::uint8_t> drawn_to(void (*routine)(), std::uint32_t seed,
                                   std::uint64_t steps = ~std::uint64_t{0});

}  // namespace test

// Symbol mode: the screen as characters in colour, for terminals that draw no pixels.
//
// compose_symbols() turns the frame into the whole terminal's grid of cells, what is wanted;
// grid_bytes() writes what turns the grid shown into the one wanted. Both are pure, so what a
// frame costs and what colours it uses are tested on byte strings.
//
// The picture takes a 4:3 grid of cells (layout.h) and is shrunk to its dots keeping every lit
// pixel: 2 x 4 dots a cell in braille and ASCII, 1 x 2 in half blocks. A braille or ASCII cell
// draws its lit dots in the strongest colour among them, on colour 0, the screen's background:
// a line is a chain of crisp dots on black, and no cell gets a colour as background that the
// screen does not have there. Half blocks draw the upper and the lower dot each in its own
// colour. The console's text is printed as characters, in colour 15 on colour 0, on the rows
// that place_text_rows() gives them; a run of text prints as consecutive characters. Every
// cell of the terminal is written, also outside the picture, so the whole terminal shows the
// screen's background whatever the terminal's own (GNU screen clears in its own colour).
// When the text does not fit, the first row says what size the menu needs, in as many words as
// the row has room for ("The menu needs 59 x 21 (this is 40 x 15)" down to "59x21").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/terminal/ansi.h"
#include "display/terminal/caps.h"
#include "pc/frame.h"

namespace display::term {

// The styles of a cell, as bits: bold, and reverse video (fg and bg swapped on the screen).
inline constexpr std::uint8_t kBold = 1, kReverse = 2;

struct TermCell {
  std::uint32_t ch = 0;  // a Unicode code point; 0 never matches a real cell
  Ink fg = kDefaultInk, bg = kDefaultInk;
  std::uint8_t style = 0;  // kBold, kReverse
  bool operator==(const TermCell&) const = default;
};

struct TermGrid {
  int cols = 0, rows = 0;
  std::vector<TermCell> cells;       // rows x cols
  int cursor_x = -1, cursor_y = -1;  // -1: hidden
  const TermCell& at(int x, int y) const { return cells[static_cast<std::size_t>(y) * cols + x]; }
};

// A grid of cols x rows cells, every one `blank`, without a cursor.
TermGrid blank_grid(int cols, int rows, TermCell blank);

// The smallest terminal that shows all of the frame's text, in cells.
struct TextNeeds {
  int cols = 0, rows = 0;
};
TextNeeds text_needs(const pc::Frame& f);

// The terminal of term_cols x term_rows cells of aspect width / height (0: unknown) showing f.
TermGrid compose_symbols(const pc::Frame& f, int term_cols, int term_rows, double aspect,
                         const Caps& caps);

// The bytes that turn the terminal from `shown` into `want`: only the cells that differ, all
// of them when `shown` has another size (a first frame). The cursor is hidden while cells are
// written and shown where `want` has it. Styles are taken as off where the bytes start, and
// are off again where they end.
std::string grid_bytes(const TermGrid& want, const TermGrid& shown, ColorMode mode);

// Appends code point cp as UTF-8.
void append_utf8(std::string& out, std::uint32_t cp);

}  // namespace display::term

// The published frame: the one view of the screen that every renderer reads (the window, the
// terminal, the web page, the PNG writer). The machine publishes it before each present.
//
// It carries the 640 x 480 colour indices with the 16 colours they show at 8 bits per channel,
// the console's grid of 80 x 30 text cells, the typing cursor, the drawing speed (which a
// display may name, as the window does in its title), the stepping state (pc/step.h: worded
// for every display by step_status), the figure under way with its latest drawing call and the
// pen (what the explanation panel shows, explain/panel.h), whether a tour is on, and a
// generation counter that grows with every change a display would have to show. While a step
// behind the live one is shown, the pixels, the call and the pen are that step's.
#pragma once
#include <array>
#include <cstdint>

#include "pc/call.h"
#include "pc/pace.h"
#include "pc/screen.h"
#include "pc/step.h"

namespace pc {

inline constexpr int kTextCols = 80, kTextRows = 30;  // the console's grid
inline constexpr int kCellW = 8, kCellH = 16;         // pixels of one text cell
inline constexpr std::uint8_t kTextColor = 15, kPaperColor = 0;

// The pixel rows of a text cell that the typing cursor covers, counted from the cell's top:
// an underline in rows 13 and 14, as the PC's text cursor showed it.
inline constexpr int kCursorFirstRow = 13, kCursorLastRow = 14;

// One cell of the console's grid. `valid` holds only while the cell's pixels are still
// exactly what the console drew there (the glyph of `ch` in `color` on colour 0): text that
// graphics overdrew, or a cell the console never wrote, is not valid and shows as pixels.
struct TextCell {
  std::uint8_t ch = ' ';  // Latin-1 code
  std::uint8_t color = kTextColor;
  bool valid = false;
  bool operator==(const TextCell&) const = default;
};

// Where the console waits for typed input.
struct Cursor {
  int col = 0, row = 0;  // cell, counted from 0
  bool visible = false;
  bool operator==(const Cursor&) const = default;
};

struct Frame {
  static constexpr int kWidth = Screen::kWidth;
  static constexpr int kHeight = Screen::kHeight;

  std::array<std::uint8_t, kWidth * kHeight> pixels{};  // row-major colour indices 0..15
  std::array<Rgb8, 16> colors{};                        // what each index shows
  std::array<TextCell, kTextCols * kTextRows> cells{};  // row-major
  Cursor cursor;
  Speed speed = Speed::instant;
  Stepping stepping;
  // The menu number of the figure under way, from its routine's start until the gallery draws
  // again after it (the menu); 0 for none.
  int figure = 0;
  // The random generator's state as that figure began (seed_random with it draws the figure
  // again); 0 for none.
  std::uint32_t figure_seed = 0;
  LastCall call;            // that figure's latest drawing call; kind none before its first
  double xto = 0, yto = 0;  // the pen once the step shown is drawn: where the last line ended
  bool tour = false;        // a tour is on (pc/tour.h): a display opens its panel as one begins
  std::uint64_t generation = 0;

  std::uint8_t at(int x, int y) const { return pixels[y * kWidth + x]; }  // inside the screen
  const TextCell& cell(int col, int row) const { return cells[row * kTextCols + col]; }
  // The cursor's cell when it is shown and on the grid; false otherwise.
  bool cursor_cell(int* col, int* row) const {
    if (!cursor.visible || cursor.col < 0 || cursor.col >= kTextCols || cursor.row < 0 ||
        cursor.row >= kTextRows)
      return false;
    *col = cursor.col;
    *row = cursor.row;
    return true;
  }
};

// A frame of the screen alone: its pixels and colours, no text and no cursor. For pictures
// that were never on a console (an exported figure).
Frame frame_of(const Screen& screen);

// Draws the typing cursor into a picture of the screen's layout: `set(x, y)` for every pixel
// it covers. The one definition of the cursor's shape, for every renderer that draws it.
template <class Set>
void for_cursor_pixels(const Frame& f, Set set) {
  int col = 0, row = 0;
  if (!f.cursor_cell(&col, &row)) return;
  for (int y = row * kCellH + kCursorFirstRow; y <= row * kCellH + kCursorLastRow; ++y)
    for (int x = col * kCellW; x < col * kCellW + kCellW; ++x) set(x, y);
}

}  // namespace pc

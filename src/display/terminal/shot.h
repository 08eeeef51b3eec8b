// What the terminal is to show: the published frame with its text cells as the terminal prints
// them (text.h), in one value that the encoders compare with the one they showed last.
// Header-only.
#pragma once
#include <array>
#include <cstdint>

#include "display/terminal/text.h"
#include "pc/frame.h"

namespace display::term {

struct Shot {
  std::array<std::uint8_t, pc::Frame::kWidth * pc::Frame::kHeight> pixels{};  // indices 0..15
  std::array<pc::Rgb8, 16> colors{};
  std::array<TextCell, kTextCols * kTextRows> text{};  // the console grid, row by row
  int cursor_col = -1, cursor_row = -1;                // -1: the console is not reading

  const TextCell& cell(int col, int row) const { return text[row * kTextCols + col]; }
  bool cursor_shown() const {
    return cursor_col >= 0 && cursor_col < kTextCols && cursor_row >= 0 && cursor_row < kTextRows;
  }
};

// A published frame as a shot, its text cells classified by `reader`.
inline void take_shot(const pc::Frame& f, TextReader& reader, Shot& out) {
  out.pixels = f.pixels;
  out.colors = f.colors;
  reader.read(f);
  for (int row = 0; row < kTextRows; ++row)
    for (int col = 0; col < kTextCols; ++col) out.text[row * kTextCols + col] = reader.at(col, row);
  out.cursor_col = out.cursor_row = -1;
  f.cursor_cell(&out.cursor_col, &out.cursor_row);
}

// The runs of text of a shot (see TextRun).
inline std::vector<TextRun> text_runs(const Shot& s) {
  return text_runs_of([&s](int col, int row) -> const TextCell& { return s.cell(col, row); });
}

}  // namespace display::term

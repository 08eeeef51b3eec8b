// The console's text as the terminal prints it, as real characters: taken from the frame's grid
// of text cells, where a cell counts only while its pixels are still what the console drew.
// Header-only and pure, for the unit tests.
//
// A cell is blank (a valid blank, or pixels all colour 0), text (a valid cell of a character
// other than the blank ones) or graphic (anything else).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "pc/frame.h"

namespace display::term {

using pc::kPaperColor;
using pc::kTextColor;
using pc::kTextCols;
using pc::kTextRows;
inline constexpr int kGlyphW = pc::kCellW, kGlyphH = pc::kCellH;  // pixels of one cell

enum class CellKind : std::uint8_t { blank, text, graphic };

struct TextCell {
  CellKind kind = CellKind::blank;
  std::uint8_t ch = ' ';  // the Latin-1 code of a text cell, ' ' otherwise
  bool operator==(const TextCell&) const = default;
};

// The console grid of a frame, as the terminal prints it.
class TextReader {
 public:
  // Classifies all 80 x 30 cells of the frame; true when any cell differs from the last read.
  bool read(const pc::Frame& f) {
    bool changed = false;
    for (int row = 0; row < kTextRows; ++row)
      for (int col = 0; col < kTextCols; ++col) {
        const pc::TextCell& t = f.cell(col, row);
        TextCell cell;
        if (t.valid && t.color == kTextColor && t.ch > ' ' && t.ch != 0xA0) {
          cell = {CellKind::text, t.ch};
        } else if (!t.valid && !blank(f, col, row)) {
          cell.kind = CellKind::graphic;
        }
        changed = changed || !(cell == cells_[i(col, row)]);
        cells_[i(col, row)] = cell;
      }
    return changed;
  }
  const TextCell& at(int col, int row) const { return cells_[i(col, row)]; }

 private:
  static int i(int col, int row) { return row * kTextCols + col; }
  // A cell the console's text does not hold is blank when all its pixels are the paper colour.
  static bool blank(const pc::Frame& f, int col, int row) {
    for (int r = 0; r < kGlyphH; ++r) {
      const std::uint8_t* p = &f.pixels[(row * kGlyphH + r) * pc::Frame::kWidth + col * kGlyphW];
      for (int c = 0; c < kGlyphW; ++c)
        if (p[c] != kPaperColor) return false;
    }
    return true;
  }

  std::array<TextCell, kTextCols * kTextRows> cells_{};
};

// A run of text on one console row: from its first to its last text cell, with only text and
// blank cells between. The terminal prints a run as consecutive characters, blanks included,
// so a line of the menu reads as written whatever the scale.
struct TextRun {
  int row = 0, first = 0, last = 0;  // console cells first..last of row
  bool operator==(const TextRun&) const = default;
};

// The runs of text of any grid of console cells: cell(col, row) gives the cell there.
template <class CellAt>
std::vector<TextRun> text_runs_of(CellAt cell) {
  std::vector<TextRun> runs;
  for (int row = 0; row < kTextRows; ++row) {
    int first = -1, last = -1;
    for (int col = 0; col <= kTextCols; ++col) {
      const CellKind k = col < kTextCols ? cell(col, row).kind : CellKind::graphic;
      if (k == CellKind::text) {
        if (first < 0) first = col;
        last = col;
      } else if (k == CellKind::graphic && first >= 0) {
        runs.push_back({row, first, last});
        first = -1;
      }
    }
  }
  return runs;
}

inline std::vector<TextRun> text_runs(const TextReader& t) {
  return text_runs_of([&t](int col, int row) -> const TextCell& { return t.at(col, row); });
}

}  // namespace display::term

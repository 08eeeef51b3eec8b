#include "display/terminal/text.h"

namespace display::term {
namespace {

using pc::kCellH;
using pc::kCellW;
using pc::kTextCols;
using pc::kTextRows;

// Whether all pixels of cell (col, row) are the paper colour.
bool paper_only(const pc::Frame& f, int col, int row) {
  for (int r = 0; r < kCellH; ++r) {
    const std::uint8_t* p = &f.pixels[(row * kCellH + r) * pc::Frame::kWidth + col * kCellW];
    for (int c = 0; c < kCellW; ++c)
      if (p[c] != pc::kPaperColor) return false;
  }
  return true;
}

}  // namespace

bool prints_as_text(const pc::TextCell& c) {
  return c.valid && c.color == pc::kTextColor && c.ch > ' ' && c.ch != 0xA0;
}

CellKind cell_kind(const pc::Frame& f, int col, int row) {
  const pc::TextCell& c = f.cell(col, row);
  if (prints_as_text(c)) return CellKind::text;
  return c.valid || paper_only(f, col, row) ? CellKind::blank : CellKind::graphic;
}

// A cell is told blank from graphic, which takes reading its pixels, only where a run is open.
std::vector<TextRun> text_runs(const pc::Frame& f) {
  std::vector<TextRun> runs;
  for (int row = 0; row < kTextRows; ++row) {
    int first = -1, last = -1;
    for (int col = 0; col <= kTextCols; ++col) {
      if (col < kTextCols && prints_as_text(f.cell(col, row))) {
        if (first < 0) first = col;
        last = col;
      } else if (first >= 0 && (col == kTextCols || cell_kind(f, col, row) == CellKind::graphic)) {
        runs.push_back({row, first, last});
        first = -1;
      }
    }
  }
  return runs;
}

}  // namespace display::term

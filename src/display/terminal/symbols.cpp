/*
 * Draws a frame as a grid of terminal cells and turns the difference between two grids into escape
 * sequences. compose_symbols() lays down paper, then the picture as dots, then the text over it,
 * and last the cursor, whose column depends on where the runs of text were put. grid_bytes() takes
 * such a grid and the one shown before, and keeps track of the colours, styles and cursor position
 * in force so as to send few bytes. Neither keeps state between calls, so the caller must hold on
 * to the grid shown.
 */
#include "display/terminal/symbols.h"

#include <algorithm>
#include <array>

#include "display/terminal/layout.h"
#include "display/terminal/text.h"

namespace display::term {
namespace {

using pc::kCellH;
using pc::kCellW;
using pc::kPaperColor;
using pc::kTextColor;
using pc::kTextCols;
using pc::kTextRows;

constexpr std::uint32_t kBrailleBase = 0x2800;
constexpr std::uint32_t kUpperHalf = 0x2580, kLowerHalf = 0x2584, kFullBlock = 0x2588;

// Braille dot bits by position in the cell, 2 across and 4 down.
constexpr std::uint8_t kBrailleBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// An ASCII character for the lit quarters of a 2 x 4 cell: bit 0 upper left, 1 upper right,
// 2 lower left, 3 lower right.
constexpr char kAsciiQuarters[16] = {' ', '\'', '\'', '"', '.', '|', '/', 'P',
                                     '.', '\\', '|',  '9', '_', 'b', 'd', '#'};

// The terminal column of the cursor at console cell col of row: right behind the text when
// it continues a run (the echo of what is typed), else where the cell maps to.
int cursor_column(const pc::Frame& f, int col, int row, const std::vector<TextRun>& runs,
                  const std::vector<int>& run_x, const SymbolLayout& l) {
  int x = l.col_of(col);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const TextRun& r = runs[i];
    // A negative run_x marks a run that was not drawn, which gives the cursor nothing to follow.
    if (r.row != row || r.first > col || run_x[i] < 0) continue;
    bool joined = true;
    // With the cursor inside the run or right behind it this loop has no step, and the run counts
    // as joined. Farther right, one graphic cell in between breaks the link.
    for (int c = r.last + 1; c < col && joined; ++c)
      joined = cell_kind(f, c, row) != CellKind::graphic;
    // A run from console column 4 printed at x 10 puts a cursor at console column 9 at x 15. Of
    // several joined runs the last in the list wins.
    if (joined) x = run_x[i] + (col - r.first);
  }
  return x;
}

// The console rows that hold a run of text or the cursor.
std::array<bool, kTextRows> used_rows(const pc::Frame& f, const std::vector<TextRun>& runs) {
  std::array<bool, kTextRows> used{};
  for (const TextRun& r : runs) used[r.row] = true;
  int col = 0, row = 0;
  if (f.cursor_cell(&col, &row)) used[row] = true;
  return used;
}

// Rows are counted, not spanned: text on rows 2 and 9 needs two rows, and a cursor on a third row
// makes three. A cursor without text needs 1 x 1, a frame with neither 0 x 0.
TextNeeds needs_of(const pc::Frame& f, const std::vector<TextRun>& runs) {
  TextNeeds n;
  for (const TextRun& r : runs) n.cols = std::max(n.cols, r.last - r.first + 1);
  int col = 0, row = 0;
  if (f.cursor_cell(&col, &row)) n.cols = std::max(n.cols, 1);
  const std::array<bool, kTextRows> used = used_rows(f, runs);
  n.rows = static_cast<int>(std::count(used.begin(), used.end(), true));
  return n;
}

}  // namespace

// The lead byte tells the length and each later byte carries six bits: U+2588 becomes e2 96 88.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | cp >> 6);
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | cp >> 12);
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | cp >> 18);
    out += static_cast<char>(0x80 | (cp >> 12 & 0x3f));
    out += static_cast<char>(0x80 | (cp >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

TermGrid blank_grid(int cols, int rows, TermCell blank) {
  TermGrid g;
  g.cols = cols;
  g.rows = rows;
  g.cells.assign(static_cast<std::size_t>(cols) * rows, blank);
  return g;
}

TextNeeds text_needs(const pc::Frame& f) { return needs_of(f, text_runs(f)); }

TermGrid compose_symbols(const pc::Frame& f, int term_cols, int term_rows, double aspect,
                         const Caps& caps) {
  // At least one cell each way, so that the clamps to term_cols - 1 and term_rows - 1 below stay
  // at 0 or more.
  term_cols = std::max(term_cols, 1);
  term_rows = std::max(term_rows, 1);
  const ColorMode mode = caps.colors;
  const SymbolLayout l = fit_symbols(term_cols, term_rows, aspect);
  const Ink paper = ink_of(f.colors[kPaperColor], mode);
  const Ink ink15 = ink_of(f.colors[kTextColor], mode);

  TermGrid g = blank_grid(term_cols, term_rows, {' ', paper, paper});
  // Clips silently, so the drawing below may pass positions outside the terminal.
  auto put = [&](int x, int y, TermCell c) {
    if (x >= 0 && y >= 0 && x < term_cols && y < term_rows)
      g.cells[static_cast<std::size_t>(y) * term_cols + x] = c;
  };

  // The picture without the text, shrunk to dots.
  const bool half = caps.symbols == SymbolSet::half_blocks;
  const int dx = half ? 1 : 2, dy = half ? 2 : 4;
  // Text cells are painted over with the paper colour before the shrinking, or the letters would
  // show as dots as well as characters.
  FrameRows picture(f);
  for (int row = 0; row < kTextRows; ++row)
    for (int col = 0; col < kTextCols; ++col)
      if (prints_as_text(f.cell(col, row)))
        for (int r = 0; r < kCellH; ++r)
          std::fill_n(picture.patch(row * kCellH + r) + col * kCellW, kCellW, kPaperColor);
  const int dw = l.cols * dx, dh = l.rows * dy;
  std::vector<std::uint8_t> dots(static_cast<std::size_t>(dw) * dh);
  const auto rank = lit_ranks(f.colors);
  max_pool(picture.rows(), pc::Frame::kWidth, pc::Frame::kHeight, dots.data(), dw, dh, rank);

  for (int y = 0; y < l.rows; ++y)
    for (int x = 0; x < l.cols; ++x) {
      // Dot (i, j) of cell (x, y) in the dot image: in braille, dot (1, 2) of cell (3, 1) is at
      // column 7 of dot row 6.
      auto dot = [&](int i, int j) { return dots[(y * dy + j) * dw + x * dx + i]; };
      if (half) {
        const int up = dot(0, 0), down = dot(0, 1);
        TermCell c{' ', paper, paper};
        // Two dots of one ink are one block (without colours, every lit dot is).
        if (up && down && ink_of(f.colors[up], mode) == ink_of(f.colors[down], mode)) {
          c = {kFullBlock, ink_of(f.colors[up], mode), paper};
        } else if (up) {
          // The upper half block has its upper dot in the foreground, so the lower dot's colour
          // has to be the background. In 16 colours an ink of 12 there becomes 4.
          Ink under = down ? ink_of(f.colors[down], mode) : paper;
          // The Linux console has only the first 8 of the 16 colours as backgrounds.
          if (mode == ColorMode::indexed16 && under >= 8) under -= 8;
          c = {kUpperHalf, ink_of(f.colors[up], mode), under};
        } else if (down) {
          c = {kLowerHalf, ink_of(f.colors[down], mode), paper};
        }
        put(l.left + x, l.top + y, c);
        continue;
      }
      // Colour 0 stands for no lit dot yet; of equal ranks the first dot met keeps the cell.
      int best = 0, bits = 0, quarters = 0;
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 2; ++i) {
          const int v = dot(i, j);
          if (v == 0) continue;
          if (rank[v] > rank[best]) best = v;
          bits |= kBrailleBit[j][i];
          // Dot rows 0 and 1 fall in the upper quarters, 2 and 3 in the lower. Lit dots (0, 0) and
          // (1, 3) give bits 0x81, so U+2881 in braille, and quarters 9, a backslash in ASCII.
          quarters |= 1 << ((j / 2) * 2 + i);
        }
      // The cell is paper already from blank_grid().
      if (best == 0) continue;
      const std::uint32_t ch = caps.symbols == SymbolSet::braille
                                   ? kBrailleBase + static_cast<std::uint32_t>(bits)
                                   : static_cast<std::uint32_t>(kAsciiQuarters[quarters]);
      put(l.left + x, l.top + y, {ch, ink_of(f.colors[best], mode), paper});
    }

  // The text, on the rows given to it; below the size it needs, a line that says so first.
  const std::vector<TextRun> runs = text_runs(f);
  const std::array<bool, kTextRows> used = used_rows(f, runs);
  TextRows rows = place_text_rows(used, l.top, l.rows);
  const TextNeeds needs = needs_of(f, runs);
  const bool small = !rows.fits || needs.cols > term_cols;
  if (small) {
    // The text moves down a row to leave row 0 to the message: a picture of 15 rows from row 0
    // leaves 14 from row 1. A terminal of one row has no row to spare, so top stays 0 and the runs
    // placed there are skipped below.
    const int top = std::min(l.top + 1, term_rows - 1);
    rows = place_text_rows(used, top, std::max(1, l.rows - (top - l.top)));
    // The longest of the ways to say it that fits the row.
    const std::string need = std::to_string(needs.cols) + " x " + std::to_string(needs.rows);
    const std::string have = std::to_string(term_cols) + " x " + std::to_string(term_rows);
    std::string say;
    for (const std::string& way :
         {"The menu needs " + need + " (this is " + have + ")", "The menu needs " + need,
          "Needs " + need, std::to_string(needs.cols) + "x" + std::to_string(needs.rows)})
      if (say.empty() && static_cast<int>(way.size()) <= term_cols) say = way;
    // The whole row is written, blanks included, so that no dots of the picture remain beside the
    // message. When not even the shortest wording fits, the row is blank.
    for (int x = 0; x < term_cols; ++x)
      put(x, 0,
          {x < static_cast<int>(say.size()) ? static_cast<std::uint32_t>(say[x]) : ' ', ink15,
           paper});
  }
  std::vector<int> run_x(runs.size(), -1);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const TextRun& r = runs[i];
    const int y = rows.at[r.row];
    if (y < 0 || (small && y == 0)) continue;
    const int len = r.last - r.first + 1;
    int x0 = l.col_of(r.first);
    // A run that would pass the right edge is moved left to end at it: 15 characters at x 70 of 80
    // columns start at 65. One longer than the terminal starts at 0 and put() cuts its end.
    if (x0 + len > term_cols) x0 = std::max(0, term_cols - len);
    run_x[i] = x0;
    for (int col = r.first; col <= r.last; ++col) {
      const pc::TextCell& cell = f.cell(col, r.row);
      // Cells within the run that do not print as text become blanks, which keeps the run's
      // characters at consecutive columns.
      std::uint32_t ch = prints_as_text(cell) ? cell.ch : ' ';
      if (ch >= 0x80 && !caps.utf8) ch = '?';
      put(x0 + col - r.first, y, {ch, ch == ' ' ? paper : ink15, paper});
    }
  }
  int cursor_col = 0, cursor_row = 0;
  // When the cursor's row got no place, the grid keeps its -1 and the cursor is hidden.
  if (f.cursor_cell(&cursor_col, &cursor_row) && rows.at[cursor_row] >= 0) {
    g.cursor_x = std::min(cursor_column(f, cursor_col, cursor_row, runs, run_x, l), term_cols - 1);
    g.cursor_y = rows.at[cursor_row];
  }
  return g;
}

std::string grid_bytes(const TermGrid& want, const TermGrid& shown, ColorMode mode) {
  std::string out;
  // With another size every cell is written, and the test of this flag comes first below so that
  // shown.at() is not asked for a cell it may not have.
  const bool all =
      shown.cols != want.cols || shown.rows != want.rows || shown.cells.size() != want.cells.size();
  // The colours in force; -2: not known. Without colours every cell is in the terminal's
  // own, and no colour is ever selected.
  Ink fg = -2, bg = -2;
  if (mode == ColorMode::none) fg = bg = kDefaultInk;
  std::uint8_t style = 0;  // the styles in force
  int at_x = -1, at_y = -1;
  bool hidden = false;
  for (int y = 0; y < want.rows; ++y)
    for (int x = 0; x < want.cols; ++x) {
      const TermCell& c = want.at(x, y);
      if (!all && c == shown.at(x, y)) continue;
      // Hidden just before the first cell that differs, so that two equal grids with the same
      // cursor give no bytes at all.
      if (!hidden) {
        out += "\x1b[?25l";
        hidden = true;
      }
      // Printing moves the cursor on by one, so neighbouring changed cells need a single move.
      // After the last column at_x equals the width, which matches no cell, and the next row
      // starts with a move of its own.
      if (at_x != x || at_y != y) move_to(out, x, y);
      // A blank shows no foreground, nor bold: keep those in force. In reverse video its
      // foreground is what shows.
      const bool blank = c.ch == ' ' && !(c.style & kReverse);
      // A blank between two red letters on one background thus costs no colour change. While the
      // foreground is still unknown, the blank's own is selected.
      const Ink want_fg = blank && fg != -2 ? fg : c.fg;
      const std::uint8_t want_style = blank ? (style & kBold) | (c.style & kReverse) : c.style;
      if (want_fg != fg || c.bg != bg || want_style != style) {
        out += "\x1b[";
        const std::size_t start = out.size();
        // Separates parameters only once one has been written: turning on both styles gives "1;7".
        auto next = [&] {
          if (out.size() > start) out += ';';
        };
        // The exclusive or leaves the bits that change, so a style that stays in force is not sent
        // again.
        if ((want_style ^ style) & kBold) {
          next();
          out += want_style & kBold ? "1" : "22";
        }
        if ((want_style ^ style) & kReverse) {
          next();
          out += want_style & kReverse ? "7" : "27";
        }
        if (want_fg != fg) {
          next();
          append_sgr(out, want_fg, false, mode);
        }
        if (c.bg != bg) {
          next();
          append_sgr(out, c.bg, true, mode);
        }
        out += 'm';
        fg = want_fg;
        bg = c.bg;
        style = want_style;
      }
      append_utf8(out, c.ch);
      at_x = x + 1;
      at_y = y;
    }
  // Colours are left as they are: the next call starts with them unknown and selects its own.
  if (style) out += style == kBold ? "\x1b[22m" : style == kReverse ? "\x1b[27m" : "\x1b[22;27m";
  const bool moved = want.cursor_x != shown.cursor_x || want.cursor_y != shown.cursor_y;
  if (want.cursor_x >= 0 && want.cursor_y >= 0) {
    // Writing cells leaves the cursor behind the last of them, so it is put back even when its
    // place did not change.
    if (hidden || moved || all) move_to(out, want.cursor_x, want.cursor_y);
    if (hidden || all || shown.cursor_x < 0) out += "\x1b[?25h";
  } else if (!hidden && (all || shown.cursor_x >= 0)) {
    out += "\x1b[?25l";
  }
  return out;
}

}  // namespace display::term

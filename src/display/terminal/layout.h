// Fitting the 640 x 480 screen into a terminal of some size, and shrinking pixels so that no
// lit pixel is lost. Pure: sizes and pixels in, layouts and pixels out.
//
// Symbol mode: the picture takes a grid of terminal cells of the screen's 4:3 shape (with
// cells of aspect w/h = 1/2, 80 x 30 cells show 640 x 480 pixels undistorted), as large as
// the terminal allows and centred. A terminal of at least 80 x 30 cells always gives at least
// 80 x 30, so that every console cell has a terminal cell of its own; the shape gives way to
// that where the cells are unusually shaped.
//
// Pixel mode (sixel, kitty): the picture keeps its pixels at an integer scale when the
// terminal's area is at least 640 x 480 pixels, and is shrunk to fit otherwise; it is padded to
// whole cells and leaves the bottom row free, so that drawing it never scrolls the terminal.
//
// The encoders read the frame's pixels through FrameRows, a view of its rows in which the few
// rows they draw over (the cursor, text left out of the picture) are copies of their own.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "pc/frame.h"

namespace display::term {

struct SymbolLayout {
  int cols = 0, rows = 0;  // the picture's grid of terminal cells
  int left = 0, top = 0;   // where it starts in the terminal, 0-based
  // The terminal column and row where console cell (col, row) of the console grid starts.
  int col_of(int col) const { return left + col * cols / pc::kTextCols; }
  int row_of(int row) const { return top + row * rows / pc::kTextRows; }
  bool operator==(const SymbolLayout&) const = default;
};

// term_cols x term_rows cells (at least 1 each), cells of aspect = width / height; an aspect
// outside 0.2..2 (or 0: unknown) is taken as 0.5.
SymbolLayout fit_symbols(int term_cols, int term_rows, double aspect);

struct PixelLayout {
  int pic_w = 0, pic_h = 0;  // the screen scaled, in pixels
  int img_w = 0, img_h = 0;  // the image sent: the picture centred in whole cells
  int cols = 0, rows = 0;    // the image's size in terminal cells
  int left = 0, top = 0;     // where it starts in the terminal, 0-based
  bool operator==(const PixelLayout&) const = default;
};

// term_cols x term_rows cells of cell_w x cell_h pixels each (all at least 1). Sixel images
// come in bands of 6 pixel rows: with sixel = true the image's height is a multiple of 6.
// limit_w x limit_h, where positive, is the largest image the terminal draws: the image sent
// stays within it. The scale is at most 8.
PixelLayout fit_pixels(int term_cols, int term_rows, int cell_w, int cell_h, bool sixel = false,
                       int limit_w = 0, int limit_h = 0);

// The explanation panel (panel.h) beside the picture, or in its place. It goes beside when the
// picture keeps its full size in the columns that a panel of kPanelCols and one blank column
// between them leave: `natural_cols` is what the picture takes of the whole terminal,
// `least_cols` the fewest columns in which it has its full size (symbols: the console's 80;
// an image: its size at 1x). The picture is then fitted into the columns left of the panel,
// as many as it takes of the whole terminal, and the panel takes all the others, at least
// kPanelCols. Where there is no room for that, the panel takes the picture's place, the whole
// width. Either way it leaves the terminal's last row, the status row, free.
inline constexpr int kPanelCols = 40;

struct PanelLayout {
  bool beside = false;
  int picture_cols = 0;              // beside: the columns from the left the picture is fitted into
  int left = 0, cols = 0, rows = 0;  // the panel's box, from the top row
  bool operator==(const PanelLayout&) const = default;
};

// term_cols x term_rows cells (at least 1 each).
PanelLayout fit_panel(int term_cols, int term_rows, int natural_cols, int least_cols);

// Where the console's 30 rows of text go on a picture of `rows` terminal rows starting at
// `top`. With room for all 30, they are spread evenly: every console row the same number of
// terminal rows apart, the block centred. With less, the rows that hold text (or the cursor)
// all stay, one terminal row each and in order, and blank rows fill what is left: first those
// between text rows, then those nearest to the text, below before above; the rest is dropped.
// When even the text rows do not fit, the lowest of them stay (the prompt among them) and
// `fits` is false.
struct TextRows {
  std::array<int, pc::kTextRows> at{};  // the terminal row of each console row, -1 when dropped
  bool fits = true;
};

// used[r]: console row r holds text (or the cursor).
TextRows place_text_rows(const std::array<bool, pc::kTextRows>& used, int top, int rows);

// Ranks of the sixteen colour indices when pixels are merged: the colour farthest from the
// background's (index 0) wins, so lines and points survive on the cleared screen; index 0
// always ranks lowest, and ties go to the higher index. No two indices rank the same.
std::array<int, 16> lit_ranks(const std::array<pc::Rgb8, 16>& colors);

// Resamples an sw x sh image of colour indices to dw x dh (all at least 1). Every destination
// pixel covers the source pixels [x * sw / dw, (x + 1) * sw / dw) (at least one) and takes the
// one of highest rank among them: shrinking keeps every lit pixel, growing repeats pixels.
// Only the low 4 bits of a source pixel count.
void max_pool(const std::uint8_t* src, int sw, int sh, std::uint8_t* dst, int dw, int dh,
              const std::array<int, 16>& rank);
// The same for a source given by its rows: rows[y] holds the sw pixels of row y.
void max_pool(const std::uint8_t* const* rows, int sw, int sh, std::uint8_t* dst, int dw, int dh,
              const std::array<int, 16>& rank);

// The pixel rows of a frame, as an encoder reads them: the frame's own rows, except those
// patched, which are copies of their own. The frame must outlive the view.
class FrameRows {
 public:
  explicit FrameRows(const pc::Frame& f);
  // Row y (inside the screen), to draw over: the frame's row copied on the first call, the
  // same copy on later calls.
  std::uint8_t* patch(int y);
  // Row y as it reads now.
  const std::uint8_t* row(int y) const { return rows_[y]; }
  // All rows, for max_pool.
  const std::uint8_t* const* rows() const { return rows_.data(); }

 private:
  const pc::Frame& frame_;
  std::array<const std::uint8_t*, pc::Frame::kHeight> rows_;
  std::unique_ptr<std::uint8_t[]> copies_;  // a row's copy at y * kWidth, once one is patched
};

}  // namespace display::term

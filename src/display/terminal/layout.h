// Fitting the 640 x 480 screen into a terminal of some size, and shrinking pixels so that no
// lit pixel is lost. Header-only and pure, for the unit tests.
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
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace display::term {

inline constexpr int kScreenW = 640, kScreenH = 480;

struct SymbolLayout {
  int cols = 0, rows = 0;  // the picture's grid of terminal cells
  int left = 0, top = 0;   // where it starts in the terminal, 0-based
  // The terminal column and row where console cell (col, row) of the 80 x 30 grid starts.
  int col_of(int col) const { return left + col * cols / 80; }
  int row_of(int row) const { return top + row * rows / 30; }
  bool operator==(const SymbolLayout&) const = default;
};

// term_cols x term_rows cells (at least 1 each), cells of aspect = width / height.
inline SymbolLayout fit_symbols(int term_cols, int term_rows, double aspect) {
  term_cols = std::max(term_cols, 1);
  term_rows = std::max(term_rows, 1);
  if (!(aspect >= 0.2 && aspect <= 2.0)) aspect = 0.5;  // unknown or implausible
  // A grid of c x r cells shows c * aspect : r as its width to height; 4 : 3 wanted.
  SymbolLayout l;
  l.cols = std::min(term_cols, static_cast<int>(term_rows * 4.0 / (3.0 * aspect)));
  l.rows = std::min(term_rows, static_cast<int>(std::lround(l.cols * 3.0 * aspect / 4.0)));
  if (term_cols >= 80) l.cols = std::max(l.cols, 80);
  if (term_rows >= 30) l.rows = std::max(l.rows, 30);
  l.cols = std::max(l.cols, 1);
  l.rows = std::max(l.rows, 1);
  l.left = (term_cols - l.cols) / 2;
  l.top = (term_rows - l.rows) / 2;
  return l;
}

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
// stays within it.
inline PixelLayout fit_pixels(int term_cols, int term_rows, int cell_w, int cell_h,
                              bool sixel = false, int limit_w = 0, int limit_h = 0) {
  term_cols = std::max(term_cols, 1);
  term_rows = std::max(term_rows, 2);
  cell_w = std::max(cell_w, 1);
  cell_h = std::max(cell_h, 1);
  long avail_w = static_cast<long>(term_cols) * cell_w;
  long avail_h = static_cast<long>(term_rows - 1) * cell_h;
  // The image is padded to whole cells (and sixel bands): keep room for that in the limit.
  if (limit_w > 0) avail_w = std::min<long>(avail_w, limit_w - (cell_w - 1));
  if (limit_h > 0) avail_h = std::min<long>(avail_h, limit_h - (cell_h - 1) - (sixel ? 5 : 0));
  avail_w = std::max(avail_w, 1L);
  avail_h = std::max(avail_h, 1L);
  PixelLayout l;
  // At most 8x: beyond that the image would only cost memory and bytes.
  const long k = std::min({avail_w / kScreenW, avail_h / kScreenH, 8L});
  if (k >= 1) {
    l.pic_w = static_cast<int>(kScreenW * k);
    l.pic_h = static_cast<int>(kScreenH * k);
  } else if (avail_w * kScreenH <= avail_h * kScreenW) {
    // Shrunk to the full width or the full height, 4:3 as nearly as whole pixels allow.
    l.pic_w = static_cast<int>(avail_w);
    l.pic_h = std::max(1, static_cast<int>(avail_w * kScreenH / kScreenW));
  } else {
    l.pic_h = static_cast<int>(avail_h);
    l.pic_w = std::max(1, static_cast<int>(avail_h * kScreenW / kScreenH));
  }
  l.cols = (l.pic_w + cell_w - 1) / cell_w;
  l.rows = (l.pic_h + cell_h - 1) / cell_h;
  const int band = sixel ? 6 : 1;
  while (l.rows * cell_h / band * band < l.pic_h) ++l.rows;
  l.img_w = l.cols * cell_w;
  l.img_h = l.rows * cell_h / band * band;
  l.left = std::max(0, (term_cols - l.cols) / 2);
  l.top = std::max(0, (term_rows - 1 - l.rows) / 2);
  return l;
}

// Where the console's 30 rows of text go on a picture of `rows` terminal rows starting at
// `top`. With room for all 30, they are spread evenly: every console row the same number of
// terminal rows apart, the block centred. With less, the rows that hold text (or the cursor)
// all stay, one terminal row each and in order, and blank rows fill what is left: first those
// between text rows, then those nearest to the text, below before above; the rest is dropped.
// When even the text rows do not fit, the lowest of them stay (the prompt among them) and
// `fits` is false.
struct TextRows {
  std::array<int, 30> at{};  // the terminal row of each console row, -1 when dropped
  bool fits = true;
};

inline TextRows place_text_rows(const std::array<bool, 30>& used, int top, int rows) {
  TextRows t;
  t.at.fill(-1);
  rows = std::max(rows, 1);
  if (rows >= 30) {
    const int step = rows / 30, first = top + (rows - 30 * step) / 2;
    for (int r = 0; r < 30; ++r) t.at[r] = first + r * step;
    return t;
  }
  std::array<bool, 30> keep = used;
  int kept = 0, lo = 30, hi = -1;
  for (int r = 0; r < 30; ++r)
    if (used[r]) {
      ++kept;
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
  if (kept > rows) {
    t.fits = false;
    for (int r = 0, drop = kept - rows; r < 30 && drop > 0; ++r)
      if (keep[r]) {
        keep[r] = false;
        --drop;
      }
    kept = rows;
  } else if (kept == 0) {
    lo = hi = 0;
    keep[0] = true;
    kept = 1;
  }
  for (int r = lo; r <= hi && kept < rows; ++r)
    if (!keep[r]) {
      keep[r] = true;
      ++kept;
    }
  for (int d = 1; d < 30 && kept < rows; ++d) {
    if (hi + d < 30 && kept < rows) {
      keep[hi + d] = true;
      ++kept;
    }
    if (lo - d >= 0 && kept < rows) {
      keep[lo - d] = true;
      ++kept;
    }
  }
  int y = top + (rows - kept) / 2;
  for (int r = 0; r < 30; ++r)
    if (keep[r]) t.at[r] = y++;
  return t;
}

// Ranks of the sixteen colour indices when pixels are merged: the colour farthest from the
// background's (index 0) wins, so lines and points survive on the cleared screen; index 0
// always ranks lowest, and ties go to the higher index.
template <class Rgb>
std::array<int, 16> lit_ranks(const std::array<Rgb, 16>& colors) {
  std::array<int, 16> rank{};
  for (int i = 0; i < 16; ++i) {
    const int dr = colors[i].r - colors[0].r, dg = colors[i].g - colors[0].g,
              db = colors[i].b - colors[0].b;
    rank[i] = i == 0 ? -1 : (dr * dr + dg * dg + db * db) * 16 + i;
  }
  return rank;
}

// Resamples an sw x sh image of colour indices to dw x dh. Every destination pixel covers the
// source pixels [x * sw / dw, (x + 1) * sw / dw) (at least one) and takes the one of highest
// rank among them: shrinking keeps every lit pixel, growing repeats pixels.
inline void max_pool(const std::uint8_t* src, int sw, int sh, std::uint8_t* dst, int dw, int dh,
                     const std::array<int, 16>& rank) {
  std::vector<int> x0(static_cast<std::size_t>(dw) + 1);
  for (int x = 0; x <= dw; ++x) x0[x] = static_cast<int>(static_cast<long>(x) * sw / dw);
  for (int y = 0; y < dh; ++y) {
    const int ya = static_cast<int>(static_cast<long>(y) * sh / dh);
    const int yb = std::max(ya + 1, static_cast<int>(static_cast<long>(y + 1) * sh / dh));
    for (int x = 0; x < dw; ++x) {
      const int xb = std::max(x0[x] + 1, x0[x + 1]);
      std::uint8_t best = src[ya * sw + x0[x]] & 15;
      for (int sy = ya; sy < yb; ++sy)
        for (int sx = x0[x]; sx < xb; ++sx) {
          const std::uint8_t v = src[sy * sw + sx] & 15;
          if (rank[v] > rank[best]) best = v;
        }
      dst[y * dw + x] = best;
    }
  }
}

}  // namespace display::term

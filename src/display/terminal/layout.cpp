/*
 * Computes where the picture, the panel and the console's text go in a terminal, and merges colour
 * indices when the picture changes size. The fitting functions keep no state: each clamps the
 * terminal's size first, so later divisions and subtractions start from usable numbers. The panel
 * split needs the columns a picture takes of the whole terminal, so a fit comes before it and
 * another, into the narrower width, after it. For pixels, ranks built from the palette decide
 * which index survives pooling, and the row view supplies the source rows, with overdrawn ones
 * replaced by private copies.
 */
#include "display/terminal/layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace display::term {

using pc::Frame;
using pc::kTextCols;
using pc::kTextRows;

SymbolLayout fit_symbols(int term_cols, int term_rows, double aspect) {
  term_cols = std::max(term_cols, 1);
  term_rows = std::max(term_rows, 1);
  // Written as a negated range test so that NaN, which fails both comparisons, also becomes 0.5.
  if (!(aspect >= 0.2 && aspect <= 2.0)) aspect = 0.5;  // unknown or implausible
  // A grid of c x r cells shows c * aspect : r as its width to height; 4 : 3 wanted.
  SymbolLayout l;
  // At aspect 0.5, 200 x 50 cells give min(200, 133) = 133 columns, then lround(49.875) = 50 rows,
  // starting at column 33.
  l.cols = std::min(term_cols, static_cast<int>(term_rows * 4.0 / (3.0 * aspect)));
  l.rows = std::min(term_rows, static_cast<int>(std::lround(l.cols * 3.0 * aspect / 4.0)));
  // Comes after the 4:3 fit because it may break that shape: 80 x 30 cells of aspect 0.6 fit only
  // 66 columns, which are raised to 80 here.
  if (term_cols >= kTextCols) l.cols = std::max(l.cols, kTextCols);
  if (term_rows >= kTextRows) l.rows = std::max(l.rows, kTextRows);
  l.cols = std::max(l.cols, 1);
  l.rows = std::max(l.rows, 1);
  l.left = (term_cols - l.cols) / 2;
  l.top = (term_rows - l.rows) / 2;
  return l;
}

PixelLayout fit_pixels(int term_cols, int term_rows, int cell_w, int cell_h, bool sixel,
                       int limit_w, int limit_h) {
  term_cols = std::max(term_cols, 1);
  // Two rows at least, so that one remains after the bottom row is subtracted.
  term_rows = std::max(term_rows, 2);
  cell_w = std::max(cell_w, 1);
  cell_h = std::max(cell_h, 1);
  long avail_w = static_cast<long>(term_cols) * cell_w;
  long avail_h = static_cast<long>(term_rows - 1) * cell_h;
  // The image is padded to whole cells (and sixel bands): keep room for that in the limit.
  if (limit_w > 0) avail_w = std::min<long>(avail_w, limit_w - (cell_w - 1));
  // Rounding up to whole cells adds at most cell_h - 1 pixels, and rounding down to a sixel band
  // can call for up to 5 more.
  if (limit_h > 0) avail_h = std::min<long>(avail_h, limit_h - (cell_h - 1) - (sixel ? 5 : 0));
  avail_w = std::max(avail_w, 1L);
  avail_h = std::max(avail_h, 1L);
  PixelLayout l;
  // At most 8x: beyond that the image would only cost memory and bytes.
  const long k = std::min({avail_w / Frame::kWidth, avail_h / Frame::kHeight, 8L});
  if (k >= 1) {
    l.pic_w = static_cast<int>(Frame::kWidth * k);
    l.pic_h = static_cast<int>(Frame::kHeight * k);
  } else if (avail_w * Frame::kHeight <= avail_h * Frame::kWidth) {
    // Shrunk to the full width or the full height, 4:3 as nearly as whole pixels allow.
    l.pic_w = static_cast<int>(avail_w);
    // 500 x 400 pixels available: 500 * 480 <= 400 * 640, so the width binds and the picture is
    // 500 x 375.
    l.pic_h = std::max(1, static_cast<int>(avail_w * Frame::kHeight / Frame::kWidth));
  } else {
    l.pic_h = static_cast<int>(avail_h);
    l.pic_w = std::max(1, static_cast<int>(avail_h * Frame::kWidth / Frame::kHeight));
  }
  l.cols = (l.pic_w + cell_w - 1) / cell_w;
  l.rows = (l.pic_h + cell_h - 1) / cell_h;
  // Cutting the height to whole bands may cut into the picture, so rows are added until it fits:
  // 100 pixels in cells of 10 give 10 rows but only 96 usable pixels, so 11 rows and an image
  // height of 108.
  const int band = sixel ? 6 : 1;
  while (l.rows * cell_h / band * band < l.pic_h) ++l.rows;
  l.img_w = l.cols * cell_w;
  l.img_h = l.rows * cell_h / band * band;
  l.left = std::max(0, (term_cols - l.cols) / 2);
  l.top = std::max(0, (term_rows - 1 - l.rows) / 2);
  return l;
}

PanelLayout fit_panel(int term_cols, int term_rows, int natural_cols, int least_cols) {
  term_cols = std::max(term_cols, 1);
  term_rows = std::max(term_rows, 1);
  PanelLayout p;
  // With 160 columns, natural 106 and least 80, the picture keeps 106 and the panel gets 53 from
  // column 107. With 120 columns at most 79 are left, too few, so the panel takes the full width.
  const int picture = std::min(natural_cols, term_cols - 1 - kPanelCols);
  p.beside = picture >= std::max(least_cols, 1);
  p.picture_cols = p.beside ? picture : 0;
  p.left = p.beside ? picture + 1 : 0;
  p.cols = term_cols - p.left;
  p.rows = term_rows - 1;
  return p;
}

TextRows place_text_rows(const std::array<bool, kTextRows>& used, int top, int rows) {
  TextRows t;
  t.at.fill(-1);
  rows = std::max(rows, 1);
  if (rows >= kTextRows) {
    // 64 rows give a step of 2 and 4 spare rows, so the text starts 2 below top.
    const int step = rows / kTextRows, first = top + (rows - kTextRows * step) / 2;
    for (int r = 0; r < kTextRows; ++r) t.at[r] = first + r * step;
    return t;
  }
  std::array<bool, kTextRows> keep = used;
  int kept = 0, lo = kTextRows, hi = -1;
  for (int r = 0; r < kTextRows; ++r)
    if (used[r]) {
      ++kept;
      lo = std::min(lo, r);
      hi = std::max(hi, r);
    }
  if (kept > rows) {
    t.fits = false;
    // Drops used rows from the top down. lo and hi may then be stale, which is harmless: kept
    // equals rows, so neither filling loop runs.
    for (int r = 0, drop = kept - rows; r < kTextRows && drop > 0; ++r)
      if (keep[r]) {
        keep[r] = false;
        --drop;
      }
    kept = rows;
  } else if (kept == 0) {
    // Without any text, row 0 serves as the anchor from which the loops below fill downwards.
    lo = hi = 0;
    keep[0] = true;
    kept = 1;
  }
  for (int r = lo; r <= hi && kept < rows; ++r)
    if (!keep[r]) {
      keep[r] = true;
      ++kept;
    }
  for (int d = 1; d < kTextRows && kept < rows; ++d) {
    if (hi + d < kTextRows && kept < rows) {
      keep[hi + d] = true;
      ++kept;
    }
    if (lo - d >= 0 && kept < rows) {
      keep[lo - d] = true;
      ++kept;
    }
  }
  // rows is below kTextRows here and the loops can reach every console row, so kept has come to
  // equal rows and the block starts at top.
  int y = top + (rows - kept) / 2;
  for (int r = 0; r < kTextRows; ++r)
    if (keep[r]) t.at[r] = y++;
  return t;
}

std::array<int, 16> lit_ranks(const std::array<pc::Rgb8, 16>& colors) {
  std::array<int, 16> rank{};
  for (int i = 0; i < 16; ++i) {
    const int dr = colors[i].r - colors[0].r, dg = colors[i].g - colors[0].g,
              db = colors[i].b - colors[0].b;
    // Squared distance times 16 leaves the low four bits for the index, which breaks ties without
    // outweighing a difference in distance.
    rank[i] = i == 0 ? -1 : (dr * dr + dg * dg + db * db) * 16 + i;
  }
  return rank;
}

void max_pool(const std::uint8_t* const* rows, int sw, int sh, std::uint8_t* dst, int dw, int dh,
              const std::array<int, 16>& rank) {
  std::vector<int> x0(static_cast<std::size_t>(dw) + 1);
  for (int x = 0; x <= dw; ++x) x0[x] = static_cast<int>(static_cast<long>(x) * sw / dw);
  for (int y = 0; y < dh; ++y) {
    const int ya = static_cast<int>(static_cast<long>(y) * sh / dh);
    const int yb = std::max(ya + 1, static_cast<int>(static_cast<long>(y + 1) * sh / dh));
    for (int x = 0; x < dw; ++x) {
      // At least one source column even when growing: 2 columns to 5 give starts 0, 0, 0, 1, 1, so
      // some spans would be empty otherwise.
      const int xb = std::max(x0[x] + 1, x0[x + 1]);
      std::uint8_t best = rows[ya][x0[x]] & 15;
      for (int sy = ya; sy < yb; ++sy)
        for (int sx = x0[x]; sx < xb; ++sx) {
          const std::uint8_t v = rows[sy][sx] & 15;
          if (rank[v] > rank[best]) best = v;
        }
      dst[y * dw + x] = best;
    }
  }
}

void max_pool(const std::uint8_t* src, int sw, int sh, std::uint8_t* dst, int dw, int dh,
              const std::array<int, 16>& rank) {
  std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(sh));
  for (int y = 0; y < sh; ++y) rows[y] = src + static_cast<std::size_t>(y) * sw;
  max_pool(rows.data(), sw, sh, dst, dw, dh, rank);
}

FrameRows::FrameRows(const Frame& f) : frame_(f) {
  for (int y = 0; y < Frame::kHeight; ++y) rows_[y] = &f.pixels[y * Frame::kWidth];
}

std::uint8_t* FrameRows::patch(int y) {
  const std::uint8_t* own = &frame_.pixels[y * Frame::kWidth];
  // Room for the whole frame is allocated on the first patch and left uninitialised; a row there
  // holds pixels only once rows_[y] points to it.
  if (!copies_) copies_ = std::make_unique_for_overwrite<std::uint8_t[]>(frame_.pixels.size());
  std::uint8_t* copy = &copies_[static_cast<std::size_t>(y) * Frame::kWidth];
  if (rows_[y] == own) {
    std::memcpy(copy, own, Frame::kWidth);
    rows_[y] = copy;
  }
  return copy;
}

}  // namespace display::term

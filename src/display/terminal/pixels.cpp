/*
 * Turns a frame into an image of palette indices, and a pair of such images into the bytes that
 * take a terminal from one to the other. pixel_image makes the image whole; repaint then edits it
 * in place and returns the rectangle it touched. That rectangle can go as `within` to sixel_update
 * or kitty_update, which widen it to whole cells through changed_regions and encode each region
 * found. The caller holds the images, the source pixels and the kitty id between calls, and img
 * and `source` must stay a matching pair, since repaint compares source pixels only.
 */
#include "display/terminal/pixels.h"

#include <algorithm>

#include "display/terminal/ansi.h"
#include "image/png.h"

namespace display::term {
namespace {

// A sixel colour channel is a percentage.
int percent(int v) { return (v * 100 + 127) / 255; }

// `bits` holds six vertical pixels, the top one in bit 0, and must lie in 0..63. A repeat costs at
// least three characters, so it pays only from four on: bits 5 ten times gives "!10D", twice gives
// "DD".
void append_sixel_run(std::string& out, int bits, int count) {
  const char c = static_cast<char>('?' + bits);
  if (count > 3) {
    out += '!';
    out += std::to_string(count);
    out += c;
  } else {
    out.append(static_cast<std::size_t>(count), c);
  }
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const std::vector<std::uint8_t>& in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < in.size(); i += 3) {
    // Three bytes form one 24-bit number, absent ones counting as zero, and '=' stands in for the
    // characters they would have filled. The single byte 0x4D gives n = 0x4D0000, indices 19 and
    // 16, so "TQ==".
    const std::uint32_t n = static_cast<std::uint32_t>(in[i]) << 16 |
                            (i + 1 < in.size() ? static_cast<std::uint32_t>(in[i + 1]) << 8 : 0) |
                            (i + 2 < in.size() ? in[i + 2] : 0);
    out += kBase64[n >> 18 & 63];
    out += kBase64[n >> 12 & 63];
    out += i + 1 < in.size() ? kBase64[n >> 6 & 63] : '=';
    out += i + 2 < in.size() ? kBase64[n & 63] : '=';
  }
  return out;
}

// One kitty command with its payload, in chunks of at most 4096 characters as the protocol
// asks; the keys go with the first chunk, and `again` (if any) with every later one.
void append_kitty(std::string& out, const std::string& keys, const std::string& payload,
                  const std::string& again = {}) {
  constexpr std::size_t kChunk = 4096;
  std::size_t i = 0;
  // The body runs once even for an empty payload, so a command is still sent. A payload of 5000
  // characters goes as 4096 with m=1, then 904 with m=0, which ends the command.
  do {
    const std::size_t n = std::min(kChunk, payload.size() - i);
    const bool more = i + n < payload.size();
    out += "\x1b_G";
    if (i == 0)
      out += keys + ',';
    else if (!again.empty())
      out += again + ',';
    out += more ? "m=1;" : "m=0;";
    out.append(payload, i, n);
    out += "\x1b\\";
    i += n;
  } while (i < payload.size());
}

std::string png_of(const IndexImage& img, const Region& r) {
  std::vector<std::uint8_t> png;
  // The encoder reads the region in place: the pointer is its top left pixel and img.w the step
  // from row to row. The region must therefore lie inside the image and not be empty.
  image::encode_indexed_png(&img.px[static_cast<std::size_t>(r.y0) * img.w + r.x0], r.x1 - r.x0,
                            r.y1 - r.y0, img.w, img.colors, &png);
  return base64(png);
}

}  // namespace

std::vector<std::uint8_t> source_pixels(const pc::Frame& f) {
  std::vector<std::uint8_t> px(f.pixels.begin(), f.pixels.end());
  // The cursor is drawn into the copy, so one that appears, moves or goes counts as changed pixels
  // when repaint compares.
  pc::for_cursor_pixels(f, [&px](int x, int y) {
    px[static_cast<std::size_t>(y) * pc::Frame::kWidth + x] = pc::kTextColor;
  });
  return px;
}

namespace {

// Scales the screen's rows y0..y1 and columns x0..x1 (source pixels `src`) into img at the
// whole scale k, the picture at (ox, oy) of the image.
void scale_block(const std::uint8_t* src, int k, int ox, int oy, int x0, int y0, int x1, int y1,
                 IndexImage& img) {
  // x and y count scaled pixels of the picture; the margins are added on the destination side
  // only. With k = 2, source columns 3 and 4 (x0 = 3, x1 = 5) fill picture columns 6 to 9.
  for (int y = y0 * k; y < y1 * k; ++y) {
    const std::uint8_t* from = src + static_cast<std::size_t>(y / k) * pc::Frame::kWidth;
    std::uint8_t* to = &img.px[static_cast<std::size_t>(y + oy) * img.w + ox];
    for (int x = x0 * k; x < x1 * k; ++x) to[x] = from[x / k];
  }
}

// The whole scale of the layout, 0 when the picture is shrunk.
int whole_scale(const PixelLayout& l) {
  const int k = l.pic_w / pc::Frame::kWidth;
  // The division rounds down, so the products are checked: a picture one and a half times as wide
  // gives k = 1 but fails the comparison. Both sides must have the same factor.
  return k >= 1 && l.pic_w == k * pc::Frame::kWidth && l.pic_h == k * pc::Frame::kHeight ? k : 0;
}

void paint(IndexImage& img, const std::vector<std::uint8_t>& src, const PixelLayout& l) {
  // repaint works out the same margins for its partial update, so the two formulas must stay
  // alike. The margins themselves are not written here and keep the index 0 that pixel_image
  // filled in.
  const int ox = (l.img_w - l.pic_w) / 2, oy = (l.img_h - l.pic_h) / 2;
  if (const int k = whole_scale(l)) {
    // A whole scale: each pixel a k x k block, without the search of max_pool.
    scale_block(src.data(), k, ox, oy, 0, 0, pc::Frame::kWidth, pc::Frame::kHeight, img);
    return;
  }
  std::vector<std::uint8_t> scaled(static_cast<std::size_t>(l.pic_w) * l.pic_h);
  // The ranks come from img.colors, so the palette must be in img before paint is called.
  max_pool(src.data(), pc::Frame::kWidth, pc::Frame::kHeight, scaled.data(), l.pic_w, l.pic_h,
           lit_ranks(img.colors));
  for (int y = 0; y < l.pic_h; ++y)
    std::copy_n(&scaled[static_cast<std::size_t>(y) * l.pic_w], l.pic_w,
                &img.px[static_cast<std::size_t>(y + oy) * img.w + ox]);
}

}  // namespace

IndexImage pixel_image(const pc::Frame& f, const PixelLayout& l) {
  IndexImage img;
  img.w = l.img_w;
  img.h = l.img_h;
  img.colors = f.colors;
  img.px.assign(static_cast<std::size_t>(img.w) * img.h, 0);
  paint(img, source_pixels(f), l);
  return img;
}

Region repaint(IndexImage& img, std::vector<std::uint8_t>& source, const pc::Frame& f,
               const PixelLayout& l) {
  std::vector<std::uint8_t> now = source_pixels(f);
  if (img.colors == f.colors && source == now) return {};
  const int k = whole_scale(l);
  // A partial update needs the simple block mapping of a whole scale, an unchanged palette and an
  // old screen of the same size to compare with. Otherwise the picture is painted whole and all of
  // the image reported.
  if (!k || img.colors != f.colors || source.size() != now.size()) {
    img.colors = f.colors;
    paint(img, now, l);
    source = std::move(now);
    return {0, 0, img.w, img.h};
  }
  constexpr int W = pc::Frame::kWidth;
  // The box starts inside out, so the first differing row sets all its sides.
  int x0 = W, x1 = 0, y0 = pc::Frame::kHeight, y1 = 0;
  for (int y = 0; y < pc::Frame::kHeight; ++y) {
    const std::uint8_t* a = &now[static_cast<std::size_t>(y) * W];
    const std::uint8_t* b = &source[static_cast<std::size_t>(y) * W];
    if (std::equal(a, a + W, b)) continue;
    // The row is known to differ, so both searches stop at a differing pixel without a bounds
    // check.
    int first = 0, last = W - 1;
    while (a[first] == b[first]) ++first;
    while (a[last] == b[last]) --last;
    x0 = std::min(x0, first);
    x1 = std::max(x1, last + 1);
    y0 = std::min(y0, y);
    y1 = y + 1;
  }
  source = std::move(now);
  if (x0 >= x1) return {};
  const int ox = (l.img_w - l.pic_w) / 2, oy = (l.img_h - l.pic_h) / 2;
  scale_block(source.data(), k, ox, oy, x0, y0, x1, y1, img);
  // With k = 3 and ox = 10, changed columns 4 to 6 (x0 = 4, x1 = 7) become image columns 22 up to
  // but not including 31.
  return {ox + x0 * k, oy + y0 * k, ox + x1 * k, oy + y1 * k};
}

std::vector<Region> changed_regions(const IndexImage& now, const IndexImage& before, int cell_w,
                                    int cell_h) {
  return changed_regions(now, before, cell_w, cell_h, {0, 0, now.w, now.h});
}

std::vector<Region> changed_regions(const IndexImage& now, const IndexImage& before, int cell_w,
                                    int cell_h, const Region& within) {
  // Nothing can be compared pixel by pixel here, so `within` is ignored too.
  if (now.w != before.w || now.h != before.h || now.colors != before.colors)
    return {{0, 0, now.w, now.h}};
  cell_w = std::max(cell_w, 1);
  cell_h = std::max(cell_h, 1);
  const int x0 = std::max(within.x0, 0), x1 = std::min(within.x1, now.w);
  const int rows = (now.h + cell_h - 1) / cell_h;
  const int cy0 = std::max(within.y0, 0) / cell_h;
  // Rounded up, so a cell row that `within` or the image's bottom edge only partly covers is still
  // looked at.
  const int cy1 = std::min(rows, (std::min(within.y1, now.h) + cell_h - 1) / cell_h);
  std::vector<Region> out;
  if (x0 >= x1 || cy0 >= cy1) return out;
  bool open = false;
  Region run;
  // The loop takes one step past the last row: no pixels are read there, `last` stays -1, and a
  // run still open is closed and stored.
  for (int cy = cy0; cy <= cy1; ++cy) {
    int first = now.w, last = -1;
    for (int y = cy * cell_h; cy < cy1 && y < std::min(now.h, (cy + 1) * cell_h); ++y) {
      const std::uint8_t* a = &now.px[static_cast<std::size_t>(y) * now.w];
      const std::uint8_t* b = &before.px[static_cast<std::size_t>(y) * now.w];
      for (int x = x0; x < x1; ++x)
        if (a[x] != b[x]) {
          first = std::min(first, x / cell_w);
          last = std::max(last, x / cell_w);
        }
    }
    if (last >= 0) {
      if (!open) run = {first, cy, last, cy};
      // A run is one rectangle, widened to the columns of all its rows: changes in column 2 of one
      // row and column 9 of the next cover columns 2 to 9 in both.
      run.x0 = std::min(run.x0, first);
      run.x1 = std::max(run.x1, last);
      run.y1 = cy;
      open = true;
    } else if (open) {
      // The run holds inclusive cell numbers; here they become pixels, cut at the image's edge.
      // With 8 x 16 cells in a 100 x 40 image, a change at (20, 35) gives {16, 32, 24, 40}.
      out.push_back({run.x0 * cell_w, run.y0 * cell_h, std::min(now.w, (run.x1 + 1) * cell_w),
                     std::min(now.h, (run.y1 + 1) * cell_h)});
      open = false;
    }
  }
  return out;
}

std::string sixel_image(const IndexImage& img, const Region& r) {
  const int w = r.x1 - r.x0, h = r.y1 - r.y0;
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(w) + ';' + std::to_string(h);
  std::array<bool, 16> used{};
  // Only colours that occur in the region are defined and later tried in each band.
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x)
      used[img.px[static_cast<std::size_t>(y) * img.w + x] & 15] = true;
  for (int c = 0; c < 16; ++c)
    if (used[c])
      out += '#' + std::to_string(c) + ";2;" + std::to_string(percent(img.colors[c].r)) + ';' +
             std::to_string(percent(img.colors[c].g)) + ';' +
             std::to_string(percent(img.colors[c].b));
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(w));
  for (int band = r.y0; band < r.y1; band += 6) {
    // Sent between bands only, so that no move to a further line follows the last one.
    if (band > r.y0) out += '-';
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!used[c]) continue;
      bool any = false;
      for (int x = 0; x < w; ++x) {
        int b = 0;
        // The last band may have fewer than six rows; the bits of those below the region stay 0,
        // which leaves their pixels untouched.
        for (int k = 0; k < 6 && band + k < r.y1; ++k)
          if ((img.px[static_cast<std::size_t>(band + k) * img.w + r.x0 + x] & 15) == c)
            b |= 1 << k;
        bits[x] = static_cast<std::uint8_t>(b);
        any = any || b;
      }
      if (!any) continue;
      // Goes back to the left edge of the same band, so that the next colour is laid over the ones
      // before it.
      if (!first) out += '$';
      first = false;
      out += '#' + std::to_string(c);
      // Runs of one pattern; the blank ones at the end of the line are left out.
      int end = w;
      while (end > 0 && bits[end - 1] == 0) --end;
      for (int x = 0; x < end;) {
        int n = 1;
        while (x + n < end && bits[x + n] == bits[x]) ++n;
        append_sixel_run(out, bits[x], n);
        x += n;
      }
    }
  }
  out += "\x1b\\";
  return out;
}

std::string sixel_update(const IndexImage& now, const IndexImage& before, const PixelLayout& l,
                         int cell_w, int cell_h, const Region* within) {
  std::string out;
  for (const Region& r : changed_regions(now, before, cell_w, cell_h,
                                         within ? *within : Region{0, 0, now.w, now.h})) {
    // Regions start on cell boundaries, so these divisions are exact; the guard against a zero
    // cell size matches the one in changed_regions.
    move_to(out, l.left + r.x0 / std::max(cell_w, 1), l.top + r.y0 / std::max(cell_h, 1));
    out += sixel_image(now, r);
  }
  return out;
}

std::string kitty_update(const IndexImage& now, const IndexImage& before, const PixelLayout& l,
                         int cell_w, int cell_h, bool frames, unsigned& id, const Region* within) {
  std::string out;
  const std::vector<Region> regions =
      changed_regions(now, before, cell_w, cell_h, within ? *within : Region{0, 0, now.w, now.h});
  if (regions.empty()) return out;
  const bool whole = id == 0 || !frames || regions.front() == Region{0, 0, now.w, now.h};
  if (whole) {
    const unsigned old = id;
    // The ids alternate between 1 and 2, so the new picture never takes the number of the one
    // still shown. As `id` changes here, the returned bytes must reach the terminal, or later
    // edits would name an image it does not have.
    id = id == 1 ? 2 : 1;
    move_to(out, l.left, l.top);
    append_kitty(out, "a=T,f=100,i=" + std::to_string(id) + ",p=1,C=1,q=2",
                 png_of(now, {0, 0, now.w, now.h}));
    if (old) out += "\x1b_Ga=d,d=I,i=" + std::to_string(old) + ",q=2\x1b\\";
    return out;
  }
  // An edit of the picture's frame. The protocol asks for nothing but m on a later chunk, but
  // an older kitty (Debian 12's 0.26) then loses the edit: a figure whose change spans more
  // than one chunk never showed. Naming the action, the frame and the image again on every
  // chunk continues the edit in old and new versions alike.
  const std::string edit = "a=f,r=1,i=" + std::to_string(id);
  // Edits are addressed in pixels of the image itself, so the cursor need not be moved as it is
  // for sixel.
  for (const Region& r : regions)
    append_kitty(
        out, edit + ",x=" + std::to_string(r.x0) + ",y=" + std::to_string(r.y0) + ",X=1,f=100,q=2",
        png_of(now, r), edit + ",q=2");
  return out;
}

}  // namespace display::term

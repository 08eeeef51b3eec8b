// Pixel mode: the screen as a sixel or kitty image, and after the first image only the parts
// that changed. Pure: the frame in, an image of it; images in, bytes out.
//
// pixel_image() scales the frame to the layout's pixels (layout.h), with the typing cursor
// drawn as the PC showed it (pc::for_cursor_pixels). changed_regions() finds
// the rectangles of whole terminal cells that hold every changed pixel, so that each can be
// drawn over from its cell's top left corner.
//
// Sixel: each region is an image of its own in bands of 6 pixel rows, the 16 colours in
// private registers, with transparent background so that the rows of a last band below the
// region are left alone: a typed digit re-sends the bands of its cell row only.
// kitty: the first picture (and any of another size or palette) goes as an indexed PNG, placed
// under a new image number before the old one is deleted, so that nothing flashes; then, where
// the terminal edits images in place (kitty_frames), each changed region goes as a small PNG
// that replaces that rectangle of the image shown, else the picture goes whole again.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/terminal/layout.h"
#include "pc/frame.h"

namespace display::term {

struct IndexImage {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;  // h rows of w colour indices
  std::array<pc::Rgb8, 16> colors{};
  bool operator==(const IndexImage&) const = default;
};

// The frame at the layout's size: the picture of pic_w x pic_h centred in img_w x img_h.
IndexImage pixel_image(const pc::Frame& f, const PixelLayout& l);

// A rectangle of the image in pixels, x0 <= x < x1, y0 <= y < y1.
struct Region {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  bool operator==(const Region&) const = default;
};

// The screen's pixels as pixel mode shows them, the typing cursor drawn: kWidth x kHeight.
std::vector<std::uint8_t> source_pixels(const pc::Frame& f);

// Brings img, pixel_image() of a frame whose source_pixels() are `source`, to frame f at the
// same layout l, scaling only the part of the screen that changed; `source` becomes f's.
// Returns the rectangle of img that may have changed (empty when nothing did). At a whole
// scale that is the changed part of the screen scaled; a shrunk picture that changed is made
// anew whole.
Region repaint(IndexImage& img, std::vector<std::uint8_t>& source, const pc::Frame& f,
               const PixelLayout& l);

// Whole-cell rectangles that cover every pixel that differs between the two images: one per
// run of changed cell rows, from the first to the last changed cell column in it. The whole
// image when `before` has another size or other colours. Only `within` is looked at where the
// images are known to be the same outside it.
std::vector<Region> changed_regions(const IndexImage& now, const IndexImage& before, int cell_w,
                                    int cell_h);
std::vector<Region> changed_regions(const IndexImage& now, const IndexImage& before, int cell_w,
                                    int cell_h, const Region& within);

// One sixel image (DCS ... ST) of the region r of img.
std::string sixel_image(const IndexImage& img, const Region& r);

// The bytes that bring the terminal from showing `before` (w = 0: nothing) to `now`, placed at
// cell (left, top) of the terminal with cells of cell_w x cell_h.
// The images are the same outside `within` (by default the whole image).
std::string sixel_update(const IndexImage& now, const IndexImage& before, const PixelLayout& l,
                         int cell_w, int cell_h, const Region* within = nullptr);

// kitty: `id` numbers the image shown (0: none yet) and is updated.
std::string kitty_update(const IndexImage& now, const IndexImage& before, const PixelLayout& l,
                         int cell_w, int cell_h, bool frames, unsigned& id,
                         const Region* within = nullptr);

// Deletes every image that kitty_update placed.
inline constexpr const char* kKittyDeleteAll = "\x1b_Ga=d,d=A,q=2\x1b\\";

}  // namespace display::term

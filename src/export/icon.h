// Icons of a figure for the desktop's icon themes: the square of the screen around the
// figure's lit pixels, shown as a tile of size x size pixels with rounded corners. The PNG
// icon is built here from the screen; the SVG icon is the figure's vectors framed by the same
// square (export/svg.h).
//
// Shrinking a drawing of one-pixel lines by plain averaging would fade them to nothing at
// 16 x 16, so each icon pixel takes the mean colour of the lit screen pixels it covers, at a
// strength of how many it covers against the side of its block: a line crossing a block lights
// it fully, a lone point in a large block only faintly.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pc/screen.h"

namespace exporter {

constexpr int kMinIconSize = 16;
constexpr int kMaxIconSize = 1024;

// A square of screen pixels; it may reach past the screen's edges, where the screen is black.
struct Square {
  int x = 0, y = 0, side = 0;
  bool operator==(const Square&) const = default;
};

// The smallest square around every lit pixel (any colour index but 0), centred on them and
// widened by a sixteenth of its side on each side (at least one pixel). With nothing lit,
// the middle 480 x 480 of the screen.
Square lit_square(const pc::Screen& screen);

// The icon: size x size pixels (kMinIconSize..kMaxIconSize, else empty), row-major,
// 0xAARRGGBB. The square of the screen on black, each pixel as described above, inside
// rounded corners of radius size * 3 / 32 (alpha 0 outside, partial alpha on their edge).
std::vector<std::uint32_t> icon_pixels(const pc::Screen& screen, Square square, int size);

}  // namespace exporter

// Icons of a figure for the desktop's icon themes: the square of the screen around the
// figure's lit pixels, shown as a tile of size x size pixels with rounded corners. The PNG
// icon is built here from the screen; the SVG icon is the figure's vectors framed by the same
// square (export/svg.h).
//
// Shrinking a drawing of one-pixel lines by plain averaging would fade them to nothing at
// 16 x 16, so each icon pixel takes the mean colour of the lit screen pixels it covers, at a
// strength of how many it covers against the side of its block: a line crossing a block lights
// it fully, a lone point in a large block only faintly. Above 128 x 128, where an icon pixel
// is smaller than two screen pixels, one-pixel lines would come out thin and broken: there the
// lit pixels are first widened, so that lines are about as wide as the SVG icon draws them (a
// 128th of the square). From 128 x 128 up the tile leaves a margin of a sixteenth of the size
// on every side, as icon themes expect of large icons; smaller icons use every pixel.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pc/screen.h"

namespace exporter {

constexpr int kMinIconSize = 16;
constexpr int kMaxIconSize = 1024;
constexpr int kLargeIconSize = 128;  // from here up, the margin; above it, the widened lines

// A square of screen pixels; it may reach past the screen's edges, where the screen is black.
struct Square {
  int x = 0, y = 0, side = 0;
  bool operator==(const Square&) const = default;
};

// The smallest square around every lit pixel (any colour index but 0), centred on them and
// widened by a sixteenth of its side on each side (at least one pixel). With nothing lit,
// the middle 480 x 480 of the screen.
Square lit_square(const pc::Screen& screen);

// The clear margin around an icon's tile on each side: size / 16 from kLargeIconSize up, else 0.
int icon_margin(int size);

// The icon: size x size pixels (kMinIconSize..kMaxIconSize, else empty), row-major,
// 0xAARRGGBB. The square of the screen on black, each pixel as described above, on a tile of
// size - 2 * icon_margin(size) pixels in the middle with rounded corners of radius 3/32 of
// the tile (alpha 0 outside, partial alpha on their edge).
std::vector<std::uint32_t> icon_pixels(const pc::Screen& screen, Square square, int size);

}  // namespace exporter

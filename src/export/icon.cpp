#include "export/icon.h"

#include <algorithm>
#include <cmath>

namespace exporter {

Square lit_square(const pc::Screen& screen) {
  constexpr int kW = pc::Screen::kWidth, kH = pc::Screen::kHeight;
  int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (screen.at(x, y) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {(kW - kH) / 2, 0, kH};
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  const int inner = std::max(w, h);
  const int margin = std::max(1, inner / 16);
  const int side = inner + 2 * margin;
  // Centred: the extra room on either side of the lit box differs by at most one pixel.
  return {x0 - (side - w) / 2, y0 - (side - h) / 2, side};
}

int icon_margin(int size) { return size >= kLargeIconSize ? size / 16 : 0; }

namespace {

// The screen with each lit pixel widened to a square of 2 * radius + 1 pixels: a black pixel
// takes the colour of the first lit pixel, in screen order, whose square covers it.
pc::Screen widened(const pc::Screen& screen, int radius) {
  pc::Screen out = screen;
  constexpr int kW = pc::Screen::kWidth, kH = pc::Screen::kHeight;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int c = screen.at(x, y);
      if (c == 0) continue;
      for (int v = std::max(0, y - radius); v <= std::min(kH - 1, y + radius); ++v)
        for (int u = std::max(0, x - radius); u <= std::min(kW - 1, x + radius); ++u)
          if (screen.at(u, v) == 0 && out.at(u, v) == 0) out.set(u, v, c);
    }
  return out;
}

}  // namespace

std::vector<std::uint32_t> icon_pixels(const pc::Screen& screen, Square square, int size) {
  if (size < kMinIconSize || size > kMaxIconSize || square.side < 1) return {};
  std::vector<std::uint32_t> out(static_cast<std::size_t>(size) * size);
  const int margin = icon_margin(size), tile = size - 2 * margin;
  // Lines as wide as the SVG icon's, a 128th of the square, where that is wider than a pixel.
  const int radius = size > kLargeIconSize ? square.side / 256 : 0;
  const pc::Screen lit_screen = radius > 0 ? widened(screen, radius) : screen;
  const auto colors = lit_screen.colors();
  // Block i covers screen columns [edge(i), edge(i + 1)), at least one: when the square is
  // smaller than the tile, neighbouring icon pixels share a screen pixel.
  const auto edge = [&](int i) {
    return static_cast<int>(static_cast<long long>(i) * square.side / tile);
  };
  const double block = std::max(1.0, static_cast<double>(square.side) / tile);
  const double r = tile * 3.0 / 32;
  for (int j = 0; j < tile; ++j) {
    const int sy0 = square.y + edge(j), sy1 = std::max(sy0 + 1, square.y + edge(j + 1));
    for (int i = 0; i < tile; ++i) {
      const int sx0 = square.x + edge(i), sx1 = std::max(sx0 + 1, square.x + edge(i + 1));
      long lit = 0, red = 0, green = 0, blue = 0;
      for (int y = std::max(sy0, 0); y < std::min(sy1, pc::Screen::kHeight); ++y)
        for (int x = std::max(sx0, 0); x < std::min(sx1, pc::Screen::kWidth); ++x) {
          const int c = lit_screen.at(x, y) & 15;
          if (c == 0) continue;
          ++lit;
          red += colors[c].r;
          green += colors[c].g;
          blue += colors[c].b;
        }
      const double strength = std::min(1.0, lit / block);
      const auto channel = [&](long sum) {
        return lit ? static_cast<std::uint32_t>(std::lround(sum * strength / lit)) : 0u;
      };
      // Coverage of the pixel's centre by the rounded tile: distance past the corner's arc.
      const double cx = std::max({r - (i + 0.5), (i + 0.5) - (tile - r), 0.0});
      const double cy = std::max({r - (j + 0.5), (j + 0.5) - (tile - r), 0.0});
      const double alpha = std::clamp(r - std::hypot(cx, cy) + 0.5, 0.0, 1.0);
      const auto a = static_cast<std::uint32_t>(std::lround(alpha * 255));
      out[static_cast<std::size_t>(j + margin) * size + i + margin] =
          a << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
    }
  }
  return out;
}

}  // namespace exporter

#include "display/window/placement.h"

#include <algorithm>
#include <cstdint>

#include "pc/screen.h"

namespace display::window {

int initial_scale(int desktop_w, int desktop_h) {
  constexpr std::int64_t kW = pc::Screen::kWidth, kH = pc::Screen::kHeight;
  // 80% of the desktop, rounded down to whole pixels.
  const std::int64_t w = std::int64_t{desktop_w} * 4 / 5, h = std::int64_t{desktop_h} * 4 / 5;
  const std::int64_t k = std::min(w / kW, h / kH);
  return k < 1 ? 1 : static_cast<int>(std::min<std::int64_t>(k, 1000));
}

Rect picture_rect(int out_w, int out_h, bool fill) {
  constexpr int kW = pc::Screen::kWidth, kH = pc::Screen::kHeight;
  if (out_w <= 0 || out_h <= 0) return {};
  int w = 0, h = 0;
  const int k = std::min(out_w / kW, out_h / kH);
  if (!fill && k >= 1) {
    w = k * kW;
    h = k * kH;
  } else {
    // Exactly 4:3: u units of 4 x 3 pixels.
    const int u = std::min(out_w / 4, out_h / 3);
    if (u == 0) return {};
    w = 4 * u;
    h = 3 * u;
  }
  return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

}  // namespace display::window

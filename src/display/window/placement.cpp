/*
 * Turns sizes in pixels into rectangles with integer arithmetic that rounds down, so nothing
 * reaches past the output. split() leaves the picture's shape to picture_rect(), except beside a
 * panel at whole scale without `fill`, where it centres the picture itself.
 */
#include "display/window/placement.h"

#include <algorithm>
#include <cstdint>

#include "pc/screen.h"

namespace display::window {

int initial_scale(int desktop_w, int desktop_h) {
  constexpr std::int64_t kW = pc::Screen::kWidth, kH = pc::Screen::kHeight;
  // 80% of the desktop, rounded down to whole pixels.
  const std::int64_t w = std::int64_t{desktop_w} * 4 / 5, h = std::int64_t{desktop_h} * 4 / 5;
  // The tighter side decides: a 1920 x 1080 desktop leaves 1536 x 864, and min(2, 1) gives 1.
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
    // Under 4 pixels wide or 3 high, no exact 4:3 rectangle fits.
    if (u == 0) return {};
    w = 4 * u;
    h = 3 * u;
  }
  return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

int panel_width(int scale) { return kPanelWidth * scale; }

Split split(int out_w, int out_h, bool fill, bool panel) {
  constexpr int kW = pc::Screen::kWidth, kH = pc::Screen::kHeight;
  Split s;
  if (!panel) {
    s.picture = picture_rect(out_w, out_h, fill);
    s.scale = std::max(1, s.picture.w / kW);
    return s;
  }
  if (out_w <= 0 || out_h <= 0) return s;
  const int k = std::min(out_w / (kW + kPanelWidth), out_h / kH);
  if (k < 1) {
    const int pw = static_cast<int>(std::int64_t{out_w} * 3 / 7);
    s.panel = {out_w - pw, 0, pw, out_h};
    s.picture = picture_rect(out_w - pw, out_h, true);
    return s;
  }
  const int pw = panel_width(k), rest = out_w - pw;
  s.scale = k;
  s.panel = {rest, 0, pw, out_h};
  if (fill) {
    s.picture = picture_rect(rest, out_h, true);
  } else {
    // picture_rect() could pick a larger multiple than the panel's: at 2200 x 960 k is 1, but the
    // 1720 columns left would hold 2x.
    s.picture = {(rest - k * kW) / 2, (out_h - k * kH) / 2, k * kW, k * kH};
  }
  return s;
}

}  // namespace display::window

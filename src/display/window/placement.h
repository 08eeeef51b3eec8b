// Where the window's picture stands: the window's first size on the desktop, and the
// rectangle the 640 x 480 picture takes in the window at any size. No SDL: plain arithmetic
// on sizes in real pixels.
#pragma once

namespace display::window {

// The largest whole multiple k >= 1 of 640 x 480 that fits in 80% of a desktop of w x h;
// 1 when even 1x does not fit (or the size is unknown, <= 0).
int initial_scale(int desktop_w, int desktop_h);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// Where the 640 x 480 picture goes in an output of out_w x out_h real pixels: centred, 4:3,
// the rest black. Unless `fill`, the largest whole multiple that fits; when none fits (an
// output smaller than 640 x 480), or with `fill`, the largest 4:3 rectangle that fits. Always
// inside the output; empty (w = h = 0) for an output with no area.
Rect picture_rect(int out_w, int out_h, bool fill);

}  // namespace display::window

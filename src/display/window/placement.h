// Where the window's picture stands: the window's first size on the desktop, the rectangle
// the 640 x 480 picture takes in the window at any size, and how the window is shared with
// the explanation panel beside the picture. No SDL: plain arithmetic on sizes in real pixels.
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

// The explanation panel's width beside a picture at whole scale k >= 1: 480k, three quarters
// of the screen's width. The longest explanation (some 200 words) and four lines of live
// state then fit beside the picture's 480k rows with a few lines of the routine's source
// still in view, and the window stays within the desktops on which that scale was chosen
// for the window alone (1120 x 480 at 1x, 2240 x 960 at 2x).
inline constexpr int kPanelWidth = 480;
int panel_width(int scale);

// The output shared between the picture and the panel.
struct Split {
  Rect picture;   // as picture_rect places it
  Rect panel;     // empty without the panel
  int scale = 1;  // the whole scale of the picture (at least 1), which the panel's text takes
};

// Where the picture and the panel go in an output of out_w x out_h real pixels.
// Without the panel: the picture as picture_rect places it, no panel; the scale is the
// picture's whole multiple, at least 1 (rounded down when it fills the output).
// With the panel: k is the largest whole scale at which the picture and the panel fit side by
// side, (640 + 480)k x 480k. The panel is the rightmost panel_width(k) columns, the whole
// height; the picture is centred in the columns to its left, at k (or filling them, with
// `fill`). So a window widened by panel_width(k) for a picture at k keeps that picture where
// it was, pixel for pixel. An output smaller than 1120 x 480 gives the panel 3/7 of its width
// and the picture the largest 4:3 rectangle in the rest, at scale 1.
Split split(int out_w, int out_h, bool fill, bool panel);

}  // namespace display::window

// Where the window's picture stands: the first size on a desktop, and the picture's rectangle
// in a window of any size, with and without filling it.
#ifdef VORTANIQ_HAVE_WINDOW
#include <gtest/gtest.h>

#include "display/window/placement.h"

namespace {

namespace w = display::window;

struct ScaleCase {
  int desktop_w, desktop_h, scale;
};

class InitialScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(InitialScale, LargestWholeMultipleInFourFifths) {
  const ScaleCase c = GetParam();
  EXPECT_EQ(w::initial_scale(c.desktop_w, c.desktop_h), c.scale)
      << c.desktop_w << " x " << c.desktop_h;
}

INSTANTIATE_TEST_SUITE_P(Desktops, InitialScale,
                         testing::Values(ScaleCase{800, 600, 1},    // 80% is exactly 640 x 480
                                         ScaleCase{640, 480, 1},    // too small for 1x: still 1x
                                         ScaleCase{1920, 1080, 1},  // 2x would need 960 of 864 rows
                                         ScaleCase{1600, 1200, 2},  // exactly 1280 x 960
                                         ScaleCase{1599, 1200, 1},  // 1279 columns: one short of 2x
                                         ScaleCase{2560, 1440, 2},  // rows limit: 1152 / 480
                                         ScaleCase{7680, 4320, 7},  // columns would allow 9, rows 7
                                         ScaleCase{4000, 1000, 1},  // a wide strip: the rows decide
                                         ScaleCase{0, 0, 1},        // unknown size
                                         ScaleCase{-800, 600, 1}));  // nonsense from a driver

struct RectCase {
  int out_w, out_h;
  bool fill;
  w::Rect rect;
};

class PictureRect : public testing::TestWithParam<RectCase> {};

TEST_P(PictureRect, CentredFourThirds) {
  const RectCase c = GetParam();
  const w::Rect r = w::picture_rect(c.out_w, c.out_h, c.fill);
  EXPECT_EQ(r, c.rect) << c.out_w << " x " << c.out_h << (c.fill ? " fill" : "") << ": got " << r.x
                       << "," << r.y << " " << r.w << " x " << r.h;
  if (r.w > 0) {
    EXPECT_EQ(r.w * 3, r.h * 4) << "not 4:3";
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= c.out_w && r.y + r.h <= c.out_h);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, PictureRect,
    testing::Values(RectCase{640, 480, false, {0, 0, 640, 480}},
                    RectCase{1300, 1000, false, {10, 20, 1280, 960}},
                    RectCase{1919, 1080, false, {319, 60, 1280, 960}},
                    RectCase{640, 1000, false, {0, 260, 640, 480}},  // tall: bars above, below
                    RectCase{1919, 1080, true, {239, 0, 1440, 1080}},
                    RectCase{1280, 960, true, {0, 0, 1280, 960}},
                    RectCase{601, 300, false, {100, 0, 400, 300}},  // no whole multiple fits
                    RectCase{600, 450, false, {0, 0, 600, 450}}, RectCase{0, 480, false, {}},
                    RectCase{640, -1, true, {}}, RectCase{3, 3, true, {}}));

}  // namespace
#endif  // VORTANIQ_HAVE_WINDOW

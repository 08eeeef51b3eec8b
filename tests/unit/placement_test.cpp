// Where the window's picture stands: the first size on a desktop, the picture's rectangle
// in a window of any size, with and without filling it, and beside the explanation panel.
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

// The window shared between the picture and the explanation panel.
struct SplitCase {
  const char* name;
  int out_w, out_h;
  bool fill;
  w::Rect picture, panel;
  int scale;
};

class SplitTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, PictureAndPanel) {
  const SplitCase c = GetParam();
  const w::Split s = w::split(c.out_w, c.out_h, c.fill, true);
  EXPECT_EQ(s.picture, c.picture) << c.name << ": picture " << s.picture.x << "," << s.picture.y
                                  << " " << s.picture.w << " x " << s.picture.h;
  EXPECT_EQ(s.panel, c.panel) << c.name << ": panel " << s.panel.x << "," << s.panel.y << " "
                              << s.panel.w << " x " << s.panel.h;
  EXPECT_EQ(s.scale, c.scale) << c.name;
  EXPECT_LE(s.picture.x + s.picture.w, s.panel.x) << c.name << ": the picture under the panel";
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, SplitTest,
    testing::Values(
        SplitCase{"1x widened", 1120, 480, false, {0, 0, 640, 480}, {640, 0, 480, 480}, 1},
        SplitCase{"2x widened", 2240, 960, false, {0, 0, 1280, 960}, {1280, 0, 960, 960}, 2},
        SplitCase{"3x widened", 3360, 1440, false, {0, 0, 1920, 1440}, {1920, 0, 1440, 1440}, 3},
        // The window the stepping test sets, widened: the picture stays at (10, 20).
        SplitCase{
            "1300 x 1000 widened", 2260, 1000, false, {10, 20, 1280, 960}, {1300, 0, 960, 1000}, 2},
        // Rows decide: 2x would need 960 rows.
        SplitCase{"wide and low", 3000, 900, false, {940, 210, 640, 480}, {2520, 0, 480, 900}, 1},
        // Columns decide: 3x would need 3360 columns, though the rest would hold 3x.
        SplitCase{"tall", 3000, 2000, false, {380, 520, 1280, 960}, {2040, 0, 960, 2000}, 2},
        // Filled: the largest 4:3 rectangle left of the panel.
        SplitCase{"filled", 2400, 1000, true, {54, 0, 1332, 999}, {1440, 0, 960, 1000}, 2},
        // Too small for 1x beside a panel: 3/7 of the width for the panel, scale 1.
        SplitCase{"small", 700, 400, false, {0, 50, 400, 300}, {400, 0, 300, 400}, 1},
        SplitCase{"no area", 0, 480, false, {}, {}, 1}));

// Shown over a picture at its scale k, the panel widens the window by panel_width(k): the
// picture then stays exactly where it was, at the same scale, for any window size.
TEST(Split, WideningKeepsThePictureWhereItWas) {
  for (int h = 480; h <= 1500; h += 37)
    for (int wd = 640; wd <= 2100; wd += 53) {
      const w::Split hidden = w::split(wd, h, false, false);
      ASSERT_EQ(hidden.picture, w::picture_rect(wd, h, false));
      const w::Split shown = w::split(wd + w::panel_width(hidden.scale), h, false, true);
      EXPECT_EQ(shown.picture, hidden.picture) << wd << " x " << h;
      EXPECT_EQ(shown.scale, hidden.scale) << wd << " x " << h;
      EXPECT_EQ(shown.panel, (w::Rect{wd, 0, w::panel_width(hidden.scale), h})) << wd << " x " << h;
    }
}

TEST(Split, ScaleWithoutThePanel) {
  EXPECT_EQ(w::split(1300, 1000, false, false).scale, 2);
  EXPECT_EQ(w::split(1919, 1440, false, false).scale, 2);
  EXPECT_EQ(w::split(1920, 1440, false, false).scale, 3);
  EXPECT_EQ(w::split(2000, 1000, true, false).scale, 2);  // filled, 1333 wide
  EXPECT_EQ(w::split(320, 240, false, false).scale, 1);   // smaller than 1x
  EXPECT_EQ(w::panel_width(1), 480);
  EXPECT_EQ(w::panel_width(3), 1440);
}

}  // namespace
#endif  // VORTANIQ_HAVE_WINDOW

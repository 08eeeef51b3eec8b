// The angle helpers in single precision, the bevelled widgets and the badge, pixel by pixel,
// and the widget sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/angles.h"
#include "drawing/grafica.h"
#include "drawing/sheet.h"
#include "drawing/widgets.h"
#include "pc/font.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "session.h"

namespace {

// ---------------------------------------------------------------- helpers

TEST(Angles, DegreesAndRadians) {
  EXPECT_EQ(grad_rad(180), std::numbers::pi_v<float>) << "pi rounded to a float, 3.1415927";
  EXPECT_EQ(grad_rad(-90), -std::numbers::pi_v<float> / 2);
  EXPECT_EQ(grad_rad(0), 0.0f);
  EXPECT_FLOAT_EQ(rad_grad(grad_rad(180)), 180.0f);
  EXPECT_FLOAT_EQ(rad_grad(1), 57.29578f);
  // The product comes first and is held in extended precision: 3e38 * pi and 2e36 * 180 are
  // beyond the float range, the quotients are not.
  EXPECT_FLOAT_EQ(grad_rad(3e38f), 5.2359878e36f);
  EXPECT_FLOAT_EQ(rad_grad(2e36f), 1.1459156e38f);
}

TEST(Angles, Distance) {
  EXPECT_EQ(distanza(0, 0, 0, 3, 4, 0), 5.0f);
  EXPECT_EQ(distanza(3, 4, 0, 0, 0, 0), 5.0f);
  EXPECT_EQ(distanza(1, 2, 3, 3, 5, 9), 7.0f) << "sqrt(4 + 9 + 36)";
  EXPECT_EQ(distanza(-2.5f, 7, 1, -2.5f, 7, 1), 0.0f);
  // The squares, 9e40 and 1.6e41, overflow a float but not the extended intermediates.
  EXPECT_FLOAT_EQ(distanza(0, 0, 0, 3e20f, 4e20f, 0), 5e20f);
}

struct RotCase {
  float x, y, x0, y0, angle, ex, ey;
};

class Rotation : public testing::TestWithParam<RotCase> {};

TEST_P(Rotation, TurnsCounterClockwiseWithYUp) {
  const RotCase c = GetParam();
  float x1 = -99, y1 = -99;
  rotax(c.x, c.y, c.x0, c.y0, c.angle, x1, y1);
  EXPECT_NEAR(x1, c.ex, 1e-5f);
  EXPECT_NEAR(y1, c.ey, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Angles, Rotation,
                         testing::Values(RotCase{3, 1, 1, 1, 90, 1, 3},     // about a centre
                                         RotCase{2, 1, 0, 0, 180, -2, -1},  //
                                         RotCase{0, 2, 0, 0, -90, 2, 0},    // clockwise
                                         RotCase{1, 0, 0, 0, 60, 0.5f, 0.8660254f},
                                         RotCase{5, -3, 5, -3, 45, 5, -3}));  // the centre

TEST(Angles, RotationEdgeValues) {
  float x1 = 0, y1 = 0;
  // cos of pi/2 rounded to a float is pi/2 - 1.5707964 = -4.371139e-8, not 0.
  rotax(1, 0, 0, 0, 90, x1, y1);
  EXPECT_NEAR(x1, -4.371139e-8f, 1e-13f);
  EXPECT_EQ(y1, 1.0f);
  // A turn by 0 degrees gives the point back exactly.
  for (auto [x, y] : {std::pair{2.5f, -7.25f}, {-1e6f, 3e-7f}, {0.1f, 0.3f}}) {
    rotax(x, y, 1, 3, 0, x1, y1);
    EXPECT_EQ(x1, x);
    EXPECT_EQ(y1, y);
  }
  // x - x0 = 6e38 is beyond the float range; the stored result 3e38 is not.
  rotax(3e38f, 0, -3e38f, 0, 0, x1, y1);
  EXPECT_EQ(x1, 3e38f);
  EXPECT_EQ(y1, 0.0f);
}

TEST(Angles, ResultTooLargeForAFloatIsAFault) {
  EXPECT_THROW(rad_grad(3e38f), pc::FloatingPointFault);
  EXPECT_THROW(distanza(3e38f, 0, 0, -3e38f, 0, 0), pc::FloatingPointFault);
  float x1 = 0, y1 = 0;
  EXPECT_THROW(rotax(3e38f, 0, -3e38f, 0, 180, x1, y1), pc::FloatingPointFault);
  // The largest float itself is no overflow; infinities and NaNs pass through quietly.
  EXPECT_EQ(distanza(std::numeric_limits<float>::max(), 0, 0, 0, 0, 0),
            std::numeric_limits<float>::max());
  EXPECT_TRUE(std::isinf(grad_rad(std::numeric_limits<float>::infinity())));
  EXPECT_TRUE(std::isnan(rad_grad(std::numeric_limits<float>::quiet_NaN())));
}

// ---------------------------------------------------------------- widgets

struct Px {
  int x, y, color;
};

void expect_pixels(const pc::Screen& s, const std::vector<Px>& want, const std::string& what) {
  for (const Px& p : want)
    EXPECT_EQ(s.at(p.x, p.y), p.color) << what << " at (" << p.x << ", " << p.y << ")";
}

// The 8 x 8 glyphs of `text` at (x, y): set bits in `ink`, the rest in `paper`.
void expect_text(const pc::Screen& s, int x, int y, const char* text, int ink, int paper) {
  for (int i = 0; text[i]; ++i)
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        const bool set = pc::kFont8x8[static_cast<unsigned char>(text[i])][r] & (0x80 >> c);
        EXPECT_EQ(s.at(x + 8 * i + c, y + r), set ? ink : paper)
            << "'" << text[i] << "' row " << r << " column " << c;
      }
}

int count_in(const pc::Screen& s, int color, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) n += s.at(x, y) == color;
  return n;
}

// A session in graphics mode whose screen is all colour 5, so that black shows.
struct Canvas : test::Session {
  Canvas() {
    open();
    setfillstyle(SOLID_FILL, 5);
    bar(0, 0, 639, 479);
    setcolor(11);
  }
};

TEST(Barra, DarkPanelWithThreeGreyRings) {
  Canvas s;
  barra(10, 20, 50, 33);  // 41 x 14 pixels
  expect_pixels(s.screen(),
                {{10, 20, 2},
                 {50, 33, 2},
                 {30, 20, 2},
                 {50, 27, 2},  // outer ring
                 {11, 21, 3},
                 {49, 32, 3},
                 {30, 21, 3},
                 {11, 27, 3},  //
                 {12, 22, 4},
                 {48, 31, 4},
                 {30, 31, 4},
                 {48, 27, 4},  // inner ring
                 {13, 23, 0},
                 {47, 30, 0},
                 {30, 27, 0},  // the panel
                 {9, 20, 5},
                 {51, 33, 5},
                 {10, 19, 5},
                 {50, 34, 5}},  // outside
                "barra");
  // Each ring is the whole outline of its rectangle; the inside is all black.
  EXPECT_EQ(s.count(2), 2 * (41 + 14) - 4);
  EXPECT_EQ(s.count(3), 2 * (39 + 12) - 4);
  EXPECT_EQ(s.count(4), 2 * (37 + 10) - 4);
  EXPECT_EQ(s.count(0), 35 * 8);
  EXPECT_EQ(getcolor(), 4);
  EXPECT_EQ(s.machine.gfx.fill_pattern, SOLID_FILL);
  EXPECT_EQ(s.machine.gfx.fill_color, 0);
}

struct ButtonCase {
  int light, col1, col3, col4;
};

class Opzione : public testing::TestWithParam<ButtonCase> {};

TEST_P(Opzione, BevelsFaceTextAndOutline) {
  const ButtonCase c = GetParam();
  Canvas s;
  opzione(100, 50, 60, "Ab", c.light);  // outline (100, 50) to (160, 70)
  expect_pixels(s.screen(),
                {// the black outline, and nothing outside it
                 {100, 50, 0},
                 {160, 70, 0},
                 {130, 50, 0},
                 {100, 60, 0},
                 {160, 60, 0},
                 {130, 70, 0},
                 {99, 50, 5},
                 {161, 70, 5},
                 {130, 71, 5},
                 {130, 49, 5},
                 // upper and left bevel, three deep
                 {130, 51, c.col3},
                 {130, 52, c.col3},
                 {130, 53, c.col3},
                 {101, 60, c.col3},
                 {102, 60, c.col3},
                 {103, 60, c.col3},
                 {101, 51, c.col3},
                 {103, 53, c.col3},
                 // lower and right bevel
                 {130, 69, c.col1},
                 {130, 68, c.col1},
                 {130, 67, c.col1},
                 {159, 60, c.col1},
                 {158, 60, c.col1},
                 {157, 60, c.col1},
                 {159, 69, c.col1},
                 {157, 67, c.col1},
                 // where the bevels meet, the lower right one, drawn second, wins
                 {159, 51, c.col1},
                 {158, 52, c.col1},
                 {157, 53, c.col1},
                 {101, 69, c.col1},
                 {102, 68, c.col1},
                 {103, 67, c.col1},
                 // the face
                 {104, 54, 2},
                 {156, 54, 2},
                 {104, 66, 2},
                 {156, 66, 2}},
                "opzione");
  expect_text(s.screen(), 107, 57, "Ab", c.col4, 2);
  EXPECT_EQ(getcolor(), 11) << "the drawing colour is restored";
  EXPECT_EQ(s.machine.gfx.fill_pattern, SOLID_FILL);
  EXPECT_EQ(s.machine.gfx.fill_color, 2);
}

INSTANTIATE_TEST_SUITE_P(Widgets, Opzione,
                         testing::Values(ButtonCase{0, 1, 3, 4},    // raised, white text
                                         ButtonCase{1, 3, 1, 6},    // pressed, red text
                                         ButtonCase{-1, 3, 1, 6}),  // any non-zero: pressed
                         [](const auto& info) {
                           return info.param.light == 0  ? std::string("Raised")
                                  : info.param.light > 0 ? std::string("PressedOne")
                                                         : std::string("PressedMinusOne");
                         });

TEST(Finestra, RingsTitleBarBoxAndClientArea) {
  Canvas s;
  finestra(30, 40, 230, 150, 20, "Ab");
  expect_pixels(s.screen(),
                {// from the outside in, on the left, the right, the top and the bottom
                 {29, 100, 5},
                 {30, 100, 0},
                 {31, 100, 15},
                 {32, 100, 15},
                 {33, 100, 0},
                 {34, 100, 1},
                 {231, 100, 5},
                 {230, 100, 0},
                 {229, 100, 15},
                 {228, 100, 15},
                 {227, 100, 0},
                 {226, 100, 1},
                 {130, 39, 5},
                 {130, 40, 0},
                 {130, 41, 15},
                 {130, 42, 15},
                 {130, 43, 0},
                 {130, 44, 9},
                 {130, 58, 9},
                 {130, 59, 0},
                 {130, 60, 1},
                 {130, 151, 5},
                 {130, 150, 0},
                 {130, 149, 15},
                 {130, 148, 15},
                 {130, 147, 0},
                 {130, 146, 1},
                 // the separator runs the client area's width
                 {34, 59, 0},
                 {226, 59, 0},
                 {32, 59, 15},
                 // the title bar starts right of the box and ends at the inner black line
                 {49, 50, 9},
                 {226, 44, 9},
                 {226, 58, 9},
                 {227, 50, 0},
                 // the box, columns 34 to 48: light upper left, dark lower right, grey face
                 {34, 44, 3},
                 {35, 45, 3},
                 {40, 44, 3},
                 {34, 50, 3},
                 {35, 50, 3},
                 {48, 58, 1},
                 {47, 57, 1},
                 {40, 58, 1},
                 {48, 50, 1},
                 {47, 50, 1},
                 {48, 44, 1},
                 {34, 58, 1},
                 {47, 45, 1},
                 {35, 57, 1},
                 {36, 46, 2},
                 {46, 56, 2},
                 {36, 56, 2}},
                "finestra");
  expect_text(s.screen(), 68, 48, "Ab", 4, 9);
  EXPECT_EQ(getcolor(), 11) << "the drawing colour is restored";
  EXPECT_EQ(s.machine.gfx.fill_pattern, SOLID_FILL);
  EXPECT_EQ(s.machine.gfx.fill_color, 2);
}

struct BadgeCase {
  int x, y;    // arguments
  int cx, cy;  // centre of the disks
};

class Zelmor : public testing::TestWithParam<BadgeCase> {};

TEST_P(Zelmor, RingsAndTwoFilledShapes) {
  const BadgeCase c = GetParam();
  test::Session s;
  s.open();
  zelmor(c.x, c.y);
  const int cx = c.cx, cy = c.cy;
  expect_pixels(s.screen(),
                {// outer ring in 8 (radius 12), then 7 (11), then the black disk (10)
                 {cx - 13, cy, 0},
                 {cx - 12, cy, 8},
                 {cx - 11, cy, 7},
                 {cx - 10, cy, 0},
                 {cx + 13, cy, 0},
                 {cx + 12, cy, 8},
                 {cx + 11, cy, 7},
                 {cx + 10, cy, 0},
                 {cx, cy - 12, 8},
                 {cx, cy - 11, 7},
                 {cx, cy - 10, 0},
                 {cx, cy + 12, 8},
                 {cx, cy + 11, 7},
                 {cx, cy + 9, 0},
                 // ends of the strokes (x, y are the centre less (10, 5))
                 {cx - 10, cy + 5, 8},
                 {cx, cy - 5, 8},
                 {cx - 3, cy + 5, 8},
                 {cx + 7, cy - 5, 8},
                 {cx, cy + 2, 8},
                 {cx - 3, cy - 2, 8},
                 {cx + 7, cy + 5, 8},
                 {cx + 4, cy - 2, 8},
                 {cx + 4, cy + 5, 8},
                 // between and beside the shapes the disk stays black
                 {cx + 1, cy - 2, 0},
                 {cx - 4, cy, 0},
                 {cx + 8, cy, 0},
                 {cx + 2, cy + 4, 0}},
                "zelmor");
  // The shapes' insides: columns cx - 2 and cx - 1 (rows between the slants), cx + 5 and
  // cx + 6 (from the slant down to the bottom stroke).
  for (int y = cy - 2; y <= cy + 3; ++y) EXPECT_EQ(s.screen().at(cx - 2, y), 7) << y;
  for (int y = cy - 3; y <= cy + 2; ++y) EXPECT_EQ(s.screen().at(cx - 1, y), 7) << y;
  for (int y = cy - 2; y <= cy + 4; ++y) EXPECT_EQ(s.screen().at(cx + 5, y), 7) << y;
  for (int y = cy - 3; y <= cy + 4; ++y) EXPECT_EQ(s.screen().at(cx + 6, y), 7) << y;
  EXPECT_EQ(count_in(s.screen(), 7, cx - 3, cy - 5, cx + 7, cy + 5), 6 + 6 + 7 + 8)
      << "the fills stay inside their outlines";
  EXPECT_EQ(getcolor(), 8);
  EXPECT_EQ(s.machine.gfx.fill_pattern, SOLID_FILL);
  EXPECT_EQ(s.machine.gfx.fill_color, 7);
}

INSTANTIATE_TEST_SUITE_P(Widgets, Zelmor,
                         testing::Values(BadgeCase{0, 0, 623, 467},    // the corner
                                         BadgeCase{100, 50, 83, 67}),  // anywhere else
                         [](const auto& info) {
                           return info.param.x == 0 ? std::string("Corner") : std::string("Given");
                         });

TEST(Badge, CornerBadgeFillsTheScreensLastRowsAndColumns) {
  test::Session s;
  s.open();
  zelmor(0, 0);
  // The outer disk spans columns 611 to 635 and rows 455 to 479.
  EXPECT_EQ(count_in(s.screen(), 0, 0, 0, 639, 454), 640 * 455);
  EXPECT_EQ(count_in(s.screen(), 0, 0, 455, 610, 479), 611 * 25);
  EXPECT_EQ(count_in(s.screen(), 0, 636, 455, 639, 479), 4 * 25);
  EXPECT_EQ(s.screen().at(611, 467), 8);
  EXPECT_EQ(s.screen().at(635, 467), 8);
  EXPECT_EQ(s.screen().at(623, 455), 8);
  EXPECT_EQ(s.screen().at(623, 479), 8);
}

TEST(Badge, OnlyBothZeroMeansTheCorner) {
  test::Session s;
  s.open();
  zelmor(0, 5);  // centre (-17, 22): wholly off the screen's left edge
  EXPECT_EQ(s.count(0), 640 * 480);
  zelmor(5, 0);  // centre (-12, 17): only the outer ring's rightmost column shows
  EXPECT_EQ(s.screen().at(0, 17), 8);
  EXPECT_EQ(count_in(s.screen(), 0, 1, 0, 639, 479), 639 * 480);
}

// ---------------------------------------------------------------- the sheet

TEST(WidgetSheet, ClearsLoadsTheStandardPaletteAndDrawsEveryWidget) {
  Canvas s;
  grafica_palette(0, 4);
  widget_sheet();
  EXPECT_EQ(s.screen().rgb6(9), (pc::Rgb6{0, 0, 40}));
  EXPECT_EQ(s.screen().rgb6(0), (pc::Rgb6{0, 0, 0}));
  EXPECT_EQ(s.count(5), 0) << "the screen was cleared first";
  EXPECT_EQ(s.screen().at(0, 0), 0);
  for (int c : {1, 2, 3, 4, 6, 7, 8, 9, 15}) EXPECT_GT(s.count(c), 0) << c;
  // The badge in the corner, drawn last.
  EXPECT_EQ(s.screen().at(611, 467), 8);
  EXPECT_EQ(s.screen().at(612, 467), 7);
  EXPECT_EQ(getcolor(), 8);
}

}  // namespace

// The world window: the map, truncation and 16-bit reduction, the pen, and the recorder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "drawing/call_log.h"
#include "drawing/world.h"
#include "pc/machine.h"
#include "pc/world.h"
#include "session.h"

namespace {

// Checks how world coordinates become screen pixels: f_window sets a scale and an offset for each
// axis, and a value is then scaled, shifted, cut toward zero and reduced to a signed 16-bit
// number. The tests of the window start from a test::Session, since f_window stores the map in the
// state that drawing::world() returns, and those that read pixels call s.open() before they draw.
// Another group feeds numbers straight to pc::map_axis and pc::map_pixel and holds the two to the
// same answer. The last tests follow the pen from one call to the next, the faults, and the call
// log.
TEST(WorldWindow, ScaleAndOffset) {
  test::Session s;
  f_window(-12, -9, 12, 9);
  // The scale is 640 / 24 = 80/3 and the offset -12 * 80/3 = -320. A point maps to x * lx - ax, so
  // 0 gives 320 and 12 gives 640, one past the last column.
  EXPECT_DOUBLE_EQ(drawing::world().lx, 80.0 / 3);
  EXPECT_DOUBLE_EQ(drawing::world().ly, 80.0 / 3);
  EXPECT_DOUBLE_EQ(drawing::world().ax, -320);
  EXPECT_DOUBLE_EQ(drawing::world().ay, -240);
  EXPECT_EQ(drawing::map_x(0), 320);
  EXPECT_EQ(drawing::map_y(0), 240);
  EXPECT_EQ(drawing::map_x(12), 640);
  EXPECT_EQ(drawing::map_y(9), 480);
}

// World x values and the column they map to under f_window(0, 0, 640, 480), one unit a pixel.
struct MapCase {
  double x;
  int column;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// raw bytes.
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.x << " -> " << c.column; }

class Truncation : public ::testing::TestWithParam<MapCase> {};

TEST_P(Truncation, TowardZeroThenLow16Bits) {
  test::Session s;
  f_window(0, 0, 640, 480);
  EXPECT_EQ(drawing::map_x(GetParam().x), GetParam().column) << GetParam().x;
}

// 65636.7 is cut to 65636, whose low 16 bits are 100. 40000 does not fit a signed 16-bit number
// and becomes -25536, and -65539.5 is cut to -65539 and wraps to -3. -0.7 gives 0 where rounding
// down would give -1.
INSTANTIATE_TEST_SUITE_P(Values, Truncation,
                         ::testing::Values(MapCase{-0.5, 0}, MapCase{-0.7, 0}, MapCase{639.99, 639},
                                           MapCase{640.0, 640}, MapCase{65536 + 100.7, 100},
                                           MapCase{40000, 40000 - 65536}, MapCase{-65536 - 3.5, -3},
                                           MapCase{32768, -32768}));

// The drawing calls' map of a pixel and the full map agree, on the faults too.
TEST(Truncate, MapPixelIsTheFullMapsPixel) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double v, scale, offset;
  };
  // 2^63 - 1024 is the largest double below 2^63, so it and 2^63 stand on either side of the
  // limit. The last case has an ordinary value and a zero scale, and goes infinite through its
  // offset alone.
  const Case cases[] = {{-1.125, 640 / 2.4, -1.2 * (640 / 2.4)},
                        {65536 + 100.7, 1, 0},
                        {40000, 1, 0},
                        {-0.7, 1, 0},
                        {0x1p63 - 1024, 1, 0},
                        {0x1p63, 1, 0},
                        {-0x1p63, 1, 0},
                        {1e300, 1e10, 0},
                        {inf, 1, 0},
                        {std::nan(""), 1, 0},
                        {5, 0, -inf}};
  for (const Case& c : cases) {
    const pc::Mapped full = pc::map_axis(c.v, c.scale, c.offset);
    int pixel = 12345;
    EXPECT_EQ(pc::map_pixel(c.v, c.scale, c.offset, pixel), full.ok) << c.v;
    if (full.ok) {
      EXPECT_EQ(pixel, full.pixel) << c.v;
    }
  }
  int pixel = 0;
  ASSERT_TRUE(pc::map_pixel(0x1p63 - 1024, 1, 0, pixel));
  // 2^63 - 1024 ends in the 16 bits FC00, which read as a signed number are -1024.
  EXPECT_EQ(pixel, -1024);
  EXPECT_EQ(pc::map_axis(-1.125, 640 / 2.4, -1.2 * (640 / 2.4)).pixel, 19);
}

// The map on and near whole pixels, where the extended type's two roundings decide the
// truncation: each pixel is the x87's.
TEST(Truncate, OnAndNearWholePixelsAsTheX87) {
  // The value is v * scale - offset, held with a 64-bit significand. Between 4 and 8 such numbers
  // lie 2^-61 apart: 5 - 2^-70 collapses to 5, while 5 - 2^-60 can be held and is cut to 4.
  struct Case {
    const char* what;
    double v, scale, offset;
    int pixel;
  };
  // clang-format off
  const Case cases[] = {
      {"an exact whole pixel",                      2.5,          40,   -320, 420},
      {"5 - 2^-70 is held as 5",                   -0x1p-70,      1,    -5,   5},
      {"-5 + 2^-70 is held as -5",                  0x1p-70,      1,     5,  -5},
      {"5 - 2^-60 is held as it is",               -0x1p-60,      1,    -5,   4},
      {"4 - 3 * 2^-64: the grid under 4 is finer", -0x3p-64,      1,    -4,   3},
      {"640 - 5 * 2^-46: the double rounds to 640", 0x1.ffffffffffffep3, 40, 0, 639},
      {"and below zero",                           -0x1.ffffffffffffep3, 40, 0, -639},
      {"estimated 2^-44 under 300, exactly 300",   0x1.036ce8d56de48p+0, 0x1.15c8795b7602p+10, 0x1.9cfffffffffffp+9, 300},
      {"the double 0.1 times 6400, plus 1/2",       0.1,          6400, -0.5, 640},
      {"a denormal plus 1/2",                       0x1p-1074,    1,    -0.5, 0},
      {"3 * 2^61 keeps its low 16 bits",            0x1p62,       1.5,   0,   0},
  };
  // clang-format on
  for (const Case& c : cases) {
    int pixel = 12345;
    ASSERT_TRUE(pc::map_pixel(c.v, c.scale, c.offset, pixel)) << c.what;
    EXPECT_EQ(pixel, c.pixel) << c.what;
    EXPECT_EQ(pc::map_axis(c.v, c.scale, c.offset).pixel, c.pixel) << c.what;
  }
}

TEST(WorldWindow, PointsWrapBeforeClipping) {
  test::Session s;
  s.open();
  f_window(0, 0, 640, 480);
  f_line(65536 + 100, 5, 65536 + 100, 5);
  EXPECT_EQ(s.screen().at(100, 5), 15);
  f_line(40000, 6, 40000, 6);  // -25536: clipped
  f_line(-0.5, 7, -0.5, 7);    // column 0
  f_line(640, 8, 640, 8);      // one past the last column
  EXPECT_EQ(s.screen().at(0, 7), 15);
  // Two points remain, (100, 5) and (0, 7); the columns -25536 and 640 are off the screen and must
  // light nothing.
  EXPECT_EQ(s.count(15), 2);
}

TEST(WorldWindow, UpwardYWhenKy0IsAboveKy1) {
  test::Session s;
  f_window(-1, 1, 1, -1);
  // The scale is 480 / (-1 - 1) = -240 and the offset 1 * -240 = -240, so y = 0.5 falls on row 120
  // and y = -0.5 on row 360.
  EXPECT_LT(drawing::world().ly, 0);
  EXPECT_LT(drawing::map_y(0.5), drawing::map_y(-0.5)) << "larger y is drawn higher";
  EXPECT_EQ(drawing::map_y(1), 0);
}

TEST(WorldWindow, ExtendedPrecisionProduct) {
  test::Session s;
  // lx = 640 / 2.4 is stored rounded; x * lx - ax for x = -1.125 is 19.99999999999997868 when
  // formed in extended precision, which truncates to 19. Rounded to double first it would be
  // exactly 20.
  f_window(-1.2, -0.9, 1.2, 0.9);
  EXPECT_EQ(drawing::map_x(-1.125), 19);
  EXPECT_EQ(drawing::map_x(0), 320);
}

TEST(Pen, LinetoDrawsFromThePenUnderTheNewMap) {
  test::Session s;
  s.open();
  f_window(0, 0, 640, 480);
  f_line(1, 1, 10, 20);
  EXPECT_EQ(drawing::world().xto, 10);
  EXPECT_EQ(drawing::world().yto, 20);
  f_window(0, 0, 320, 240);  // twice the scale; the pen is a world point
  drawing::CallLog log;
  f_lineto(10, 25);
  // The log was attached after f_line, so it holds the f_lineto alone. Its start is kept in world
  // units, (10, 20), and the doubled scale puts the segment from pixel (20, 40) to (20, 50).
  ASSERT_EQ(log.calls.size(), 1u);
  EXPECT_EQ(log.calls[0].x0, 10);
  EXPECT_EQ(log.calls[0].y0, 20);
  EXPECT_EQ(s.screen().at(20, 40), 15);
  EXPECT_EQ(s.screen().at(20, 50), 15);
}

TEST(Pen, PutpixelLeavesThePen) {
  test::Session s;
  s.open();
  f_window(0, 0, 640, 480);
  f_line(0, 0, 0, 0);
  f_putpixel(5, 5, 10);
  f_lineto(3, 3);
  EXPECT_EQ(s.screen().at(5, 5), 10);
  // Had f_putpixel moved the pen to (5, 5), the segment would run from there to (3, 3) and leave
  // (1, 1) and (2, 2) dark.
  EXPECT_EQ(s.screen().at(1, 1), 15) << "the segment runs from (0, 0)";
  EXPECT_EQ(s.screen().at(2, 2), 15);
}

TEST(Pen, BeforeAnyWindowEverythingMapsToTheOrigin) {
  test::Session s;
  s.open();
  f_line(3, 4, 100, -7);
  EXPECT_EQ(s.screen().at(0, 0), 15);
  EXPECT_EQ(s.count(15), 1);
}

TEST(Faults, UnmappableValuesAndEmptyWindows) {
  test::Session s;
  s.open();
  // Equal ends make the width, and in the next line the height, zero, and the scale divides by it.
  EXPECT_THROW(f_window(1, 0, 1, 5), pc::FloatingPointFault);
  EXPECT_THROW(f_window(0, 2, 1, 2), pc::FloatingPointFault);
  f_window(0, 0, 640, 480);
  for (double bad : {std::numeric_limits<double>::infinity(), std::nan(""), 0x1p63, -0x1p63, 1e300})
    EXPECT_THROW(f_line(bad, 0, 0, 0), pc::FloatingPointFault) << bad;
  EXPECT_EQ(drawing::map_x(0x1p62), 0) << "2^62 truncates, and its low 16 bits are 0";
}

TEST(Recorder, SeesEveryCallAndChangesNothing) {
  test::Session s;
  s.open();
  f_window(0, 0, 640, 480);
  f_line(1, 2, 30, 40);
  f_lineto(50, 2);
  f_putpixel(7, 7, 10);
  const auto without = s.screen().pixels;
  clearviewport();
  drawing::CallLog log;
  f_window(0, 0, 640, 480);
  f_line(1, 2, 30, 40);
  f_lineto(50, 2);
  f_putpixel(7, 7, 10);
  EXPECT_EQ(s.screen().pixels, without);
  // f_window is logged as well, so the lineto stands at index 2 and the putpixel at index 3.
  ASSERT_EQ(log.calls.size(), 4u);
  EXPECT_EQ(log.count(drawing::Call::line), 1u);
  EXPECT_EQ(log.calls[2].kind, drawing::Call::lineto);
  EXPECT_EQ(log.calls[2].x0, 30);
  EXPECT_EQ(log.calls[2].color, 15);
  EXPECT_EQ(log.calls[3].color, 10);
}

}  // namespace

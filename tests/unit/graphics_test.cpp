// The graphics library's raster operations and start-up, on small asymmetric shapes so that
// flips, transposes and off-by-one errors show.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "pc/graphics.h"
#include "session.h"

namespace {

using Pixels = std::vector<std::pair<int, int>>;

Pixels lit(const pc::Screen& s) {
  Pixels p;
  for (int y = 0; y < pc::Screen::kHeight; ++y)
    for (int x = 0; x < pc::Screen::kWidth; ++x)
      if (s.at(x, y)) p.emplace_back(x, y);
  return p;
}

TEST(GraphicsStartup, DefaultsAndResultCodes) {
  test::Session s;
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grOk);
  EXPECT_EQ(driver, VGA);
  EXPECT_EQ(mode, VGAHI);
  EXPECT_EQ(getcolor(), 15);
  EXPECT_EQ(s.count(0), 640 * 480);
  EXPECT_EQ(s.screen().rgb6(15), (pc::Rgb6{63, 63, 63}));
  EXPECT_EQ(s.screen().rgb6(1), (pc::Rgb6{0, 0, 42}));

  setrgbpalette(16, 1, 1, 1);  // no such register
  EXPECT_EQ(graphresult(), grError);
  EXPECT_EQ(graphresult(), grOk) << "reading the result resets it";
  closegraph();
  EXPECT_FALSE(s.display.started());
}

TEST(GraphicsStartup, NoHardware) {
  test::Session s("", /*detected=*/false);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  EXPECT_EQ(graphresult(), grNotDetected);
  EXPECT_STREQ(grapherrormsg(grNotDetected), "Graphics hardware not detected");
}

TEST(Raster, LineIncludesBothEndsAndSinglePoint) {
  test::Session s;
  s.open();
  line(10, 20, 16, 22);  // shallow: one pixel per column, rows rounded from slope 1/3
  EXPECT_EQ(lit(s.screen()),
            (Pixels{{10, 20}, {11, 20}, {12, 21}, {13, 21}, {14, 21}, {15, 22}, {16, 22}}));
  clearviewport();
  line(7, 3, 7, 3);
  EXPECT_EQ(lit(s.screen()), (Pixels{{7, 3}}));
  clearviewport();
  line(5, 9, 3, 4);  // steep, drawn bottom to top
  EXPECT_EQ(lit(s.screen()), (Pixels{{3, 4}, {3, 5}, {4, 6}, {4, 7}, {5, 8}, {5, 9}}));
  EXPECT_EQ(s.screen().at(5, 9), 15) << "lines take the drawing colour";
}

TEST(Raster, LineClipsToTheScreen) {
  test::Session s;
  s.open();
  line(-5, 1, 3, 1);
  EXPECT_EQ(lit(s.screen()), (Pixels{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
  clearviewport();
  // A line through the screen from far outside: the same pixels as walking it whole.
  line(-1000, 1479, 1279, -800);
  EXPECT_EQ(s.screen().at(0, 479), 15);
  EXPECT_EQ(s.screen().at(479, 0), 15);
  EXPECT_EQ(s.count(15), 480);  // a diagonal: one pixel per row
  clearviewport();
  line(-100, -100, -1, 700);  // wholly left of the screen
  line(700, 5, 900, 5);
  EXPECT_EQ(s.count(0), 640 * 480);
  // Coordinates keep their low 16 bits: 65536 + 3 is column 3.
  line(65539, 2, 65539, 2);
  EXPECT_EQ(lit(s.screen()), (Pixels{{3, 2}}));
}

TEST(Raster, PutpixelOffScreenIsIgnored) {
  test::Session s;
  s.open();
  for (auto [x, y] : Pixels{{-1, 0}, {640, 0}, {0, -1}, {0, 480}, {100000, 5}}) putpixel(x, y, 9);
  EXPECT_EQ(s.count(0), 640 * 480);
  putpixel(639, 479, 9);
  putpixel(0, 0, 25);  // colour keeps its low four bits
  EXPECT_EQ(s.screen().at(639, 479), 9);
  EXPECT_EQ(s.screen().at(0, 0), 9);
}

TEST(Raster, BarFillsEdgesIncludedRectangleOutlines) {
  test::Session s;
  s.open();
  setfillstyle(SOLID_FILL, 5);
  bar(2, 3, 6, 4);
  EXPECT_EQ(s.count(5), 5 * 2);
  EXPECT_EQ(s.screen().at(2, 3), 5);
  EXPECT_EQ(s.screen().at(6, 4), 5);
  EXPECT_EQ(s.screen().at(7, 4), 0);
  EXPECT_EQ(s.screen().at(6, 5), 0);
  bar(630, 470, 700, 500);  // clipped
  EXPECT_EQ(s.count(5), 10 + 10 * 10);
  setfillstyle(7, 3);
  EXPECT_EQ(graphresult(), grError);

  clearviewport();
  setcolor(4);
  rectangle(10, 10, 13, 12);
  EXPECT_EQ(s.count(4), 10);  // 4 x 3 outline
  EXPECT_EQ(s.screen().at(11, 11), 0);
  EXPECT_EQ(s.screen().at(13, 12), 4);
}

TEST(Raster, FloodFillStopsAtItsBorder) {
  test::Session s;
  s.open();
  setcolor(8);
  // A slanted quadrilateral of diagonal strokes: a 4-connected fill cannot leak through them.
  line(7, 3, 10, 0);
  line(10, 0, 10, 7);
  line(10, 7, 7, 10);
  line(7, 10, 7, 3);
  setcolor(6);
  line(8, 6, 9, 6);  // a pixel of another colour inside is filled over
  setfillstyle(SOLID_FILL, 7);
  floodfill(9, 3, 8);
  EXPECT_EQ(s.screen().at(9, 3), 7);
  EXPECT_EQ(s.screen().at(8, 6), 7);
  EXPECT_EQ(s.screen().at(8, 8), 7);
  EXPECT_EQ(s.screen().at(6, 5), 0);
  EXPECT_EQ(s.screen().at(11, 3), 0);
  EXPECT_EQ(s.count(6), 0);
  const int filled = s.count(7);
  floodfill(9, 3, 8);  // filling again with the same colour ends and changes nothing
  EXPECT_EQ(s.count(7), filled);
  floodfill(10, 0, 8);  // starting on the border fills nothing
  EXPECT_EQ(s.count(7), filled);
}

TEST(Raster, FullPieSliceIsADisk) {
  test::Session s;
  s.open();
  setcolor(8);
  setfillstyle(SOLID_FILL, 7);
  pieslice(100, 50, 0, 360, 12);
  EXPECT_EQ(s.screen().at(100, 50), 7);
  EXPECT_EQ(s.screen().at(112, 50), 8);  // outline at the radius
  EXPECT_EQ(s.screen().at(100, 38), 8);
  EXPECT_EQ(s.screen().at(88, 50), 8);
  EXPECT_EQ(s.screen().at(100, 62), 8);
  EXPECT_EQ(s.screen().at(113, 50), 0);
  EXPECT_EQ(s.screen().at(107, 43), 7);
  EXPECT_EQ(s.screen().at(110, 40), 0);  // beyond the radius on the diagonal (14.1)
  // Rows and columns of the disk: 25 each.
  int top = 480, bottom = -1, left = 640, right = -1;
  for (auto [x, y] : lit(s.screen())) {
    top = std::min(top, y), bottom = std::max(bottom, y);
    left = std::min(left, x), right = std::max(right, x);
  }
  EXPECT_EQ(std::make_pair(left, right), std::make_pair(88, 112));
  EXPECT_EQ(std::make_pair(top, bottom), std::make_pair(38, 62));
}

TEST(Raster, OuttextxyDrawsOnlyGlyphPixels) {
  test::Session s;
  s.open();
  setfillstyle(SOLID_FILL, 2);
  bar(0, 0, 40, 20);
  setcolor(4);
  outtextxy(3, 5, "Li");
  // The glyphs land in the box from (3, 5) to (18, 12), in colour 4 over the untouched fill.
  int inside = 0, outside = 0;
  for (auto [x, y] : lit(s.screen())) {
    if (s.screen().at(x, y) != 4) continue;
    (x >= 3 && x < 19 && y >= 5 && y < 13 ? inside : outside)++;
  }
  EXPECT_GT(inside, 8);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(s.count(2) + s.count(4), 41 * 21);
}

}  // namespace

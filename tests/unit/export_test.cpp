// The SVG writer, the icon, the shared renderer and every figure exported. PNG files are read
// back with libpng (png_read.h) and SVG documents with expat; the figures are checked against
// the same figures drawn the gallery's way on a session of their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cli.h"
#include "drawing/call_log.h"
#include "drawing/grafica.h"
#include "drawing/sheet.h"
#include "drawing/world.h"
#include "export/animate.h"
#include "export/icon.h"
#include "export/render.h"
#include "export/stages.h"
#include "export/svg.h"
#include "export_read.h"
#include "figures/figures.h"
#include "gif_read.h"
#include "image/png.h"
#include "pc/font.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "pc/random.h"
#include "pc/step.h"
#include "png_read.h"
#include "session.h"
#include "temp_dir.h"

namespace {

using drawing::Call;
using exporter::Palette;
using test::Cli;
using test::decode;
using test::Decoded;
using test::Document;
using test::Element;
using test::encode;
using test::first_difference;
using test::numbers;
using test::painted;
using test::Painted;
using test::parse_xml;
using test::shown;

std::string hex(pc::Rgb8 c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

// ---- SVG ---------------------------------------------------------------------------------

// Under f_window(0, 48, 64, 0) world x maps to 10 x and world y to 480 - 10 y, so the fixture
// is flipped top to bottom: a writer that ignores the sign of the scale is caught.
std::vector<Call> fixture_calls() {
  return {
      {Call::window, 0, 48, 64, 0, 0},
      // A polyline: a zero-length f_line at its start and two f_lineto; the last vertex is
      // 30.0004, which rounds to 30.
      {Call::line, 1, 2, 1, 2, 15},
      {Call::lineto, 1, 2, 3, 2.5, 15},
      {Call::lineto, 3, 2.5, 3.00004, 4, 15},
      // Two points side by side, one off the screen, in colour 10: one run of two squares.
      {Call::putpixel, 5.15, 0.55, 10, 0, 10},
      {Call::putpixel, 5.05, 0.55, 10, 0, 10},
      {Call::putpixel, 70, 1, 0, 0, 10},
      // A point of colour 12: a zero-length f_line that nothing continues.
      {Call::line, 0.1, 47.95, 0.1, 47.95, 12},
      // A segment whose start wraps: 10 * 6554.6 = 65546 is column 65546 - 65536 = 10.
      {Call::line, 6554.6, 24, 2, 24, 12},
      {Call::lineto, 2, 24, 2, 24, 12},
  };
}

pc::Screen palette_screen() {
  test::Session s;
  grafica();
  grafica_palette(0, 0);
  return s.screen();
}

TEST(SvgWriter, PaintsTheCallsInOrderOnTheScreensFrame) {
  const pc::Screen screen = palette_screen();
  const std::vector<Call> calls = fixture_calls();
  const Document doc = parse_xml(exporter::encode_svg(calls, screen, {"t", {}}));
  ASSERT_TRUE(doc.well_formed) << doc.error;
  const Element* svg = doc.first("svg");
  ASSERT_NE(svg, nullptr);
  EXPECT_EQ(svg->attrs.at("viewBox"), "0 0 640 480");
  EXPECT_EQ(svg->attrs.at("xmlns"), "http://www.w3.org/2000/svg");
  const Element* rect = doc.first("rect");
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->attrs.at("width"), "640");
  EXPECT_EQ(rect->attrs.at("height"), "480");
  EXPECT_EQ(rect->attrs.at("fill"), "#000000");
  const std::string grey = hex(shown(screen, 15)), blue = hex(shown(screen, 10)),
                    yellow = hex(shown(screen, 12));
  const std::vector<Painted> expected = {
      {"M10 460L30 455 30 440", "none", grey},
      {"M50 474h2v1h-2z", blue, "none"},
      {"M1 0h1v1h-1z", yellow, "none"},
      {"M10 240L20 240", "none", yellow},
  };
  EXPECT_EQ(painted(doc), expected);
}

TEST(SvgWriter, TitleAndDescriptionAreText) {
  const Document doc = parse_xml(exporter::encode_svg(
      {}, palette_screen(), {"Fish & <Chips>", {{"Figure", "17"}, {"Routine", "koch"}}}));
  ASSERT_TRUE(doc.well_formed) << doc.error;
  ASSERT_NE(doc.first("title"), nullptr);
  ASSERT_NE(doc.first("desc"), nullptr);
  EXPECT_EQ(doc.first("title")->text, "Fish & <Chips>");
  EXPECT_EQ(doc.first("desc")->text, "Figure: 17\nRoutine: koch");
  EXPECT_TRUE(painted(doc).empty());
}

TEST(SvgWriter, LeavesOutPointsThatCannotBeMapped) {
  const std::vector<Call> calls = {{Call::window, 0, 0, 640, 480, 0},
                                   {Call::putpixel, NAN, 1, 0, 0, 10},
                                   {Call::line, 1e300, 1, 1e300, 1, 15},
                                   {Call::line, 2, 3, 2, 3, 15}};
  const Document doc = parse_xml(exporter::encode_svg(calls, palette_screen(), {"t", {}}));
  ASSERT_TRUE(doc.well_formed) << doc.error;
  const std::vector<Painted> expected = {{"M2 3h1v1h-1z", hex(shown(palette_screen(), 15)), ""}};
  EXPECT_EQ(painted(doc), expected);
}

// ---- Icons -------------------------------------------------------------------------------

struct SquareCase {
  const char* what;
  std::vector<std::pair<int, int>> lit;
  exporter::Square square;
};

void PrintTo(const SquareCase& c, std::ostream* os) { *os << c.what; }

}  // namespace

namespace exporter {
void PrintTo(const Square& q, std::ostream* os) {
  *os << "{" << q.x << ", " << q.y << ", " << q.side << "}";
}
}  // namespace exporter

namespace {

class LitSquare : public ::testing::TestWithParam<SquareCase> {};

TEST_P(LitSquare, IsCentredWithASixteenthAround) {
  pc::Screen s;
  for (const auto& [x, y] : GetParam().lit) s.set(x, y, 9);
  EXPECT_EQ(exporter::lit_square(s), GetParam().square);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LitSquare,
    ::testing::Values(
        // 31 x 21 pixels: 33 with a pixel around, 6 more rows above than the box has.
        SquareCase{"a wide box", {{100, 50}, {130, 70}, {110, 60}}, {99, 44, 33}},
        SquareCase{"a tall box", {{300, 100}, {340, 259}}, {231, 90, 180}},
        SquareCase{"one pixel in the corner", {{0, 0}}, {-1, -1, 3}},
        SquareCase{"the whole screen", {{0, 0}, {639, 479}}, {-40, -120, 720}},
        SquareCase{"nothing lit", {}, {80, 0, 480}}));

// Pixel (x, y) of a size-wide icon.
std::uint32_t at(const std::vector<std::uint32_t>& icon, int size, int x, int y) {
  return icon[static_cast<std::size_t>(y) * size + x];
}

// A screen whose colour 15 shows as 0xFF0055.
pc::Screen icon_screen() {
  pc::Screen s;
  s.reg[15] = {63, 0, 21};
  s.slot[15] = 15;
  return s;
}

TEST(Icon, ALineLightsItsBlocksAndAPointOnlyFaintly) {
  pc::Screen s = icon_screen();
  // A column at x = 5 of the square at (40, 10): icon column 2 at 2 x 2 screen pixels each.
  for (int y = 10; y < 42; ++y) s.set(45, y, 15);
  s.set(40 + 20, 10 + 9, 15);   // alone in block (10, 4)
  s.set(40 + 31, 10 + 31, 15);  // the square's last pixel: block (15, 15)
  const auto icon = exporter::icon_pixels(s, {40, 10, 32}, 16);
  ASSERT_EQ(icon.size(), 256u);
  for (int y = 2; y < 14; ++y) {
    EXPECT_EQ(at(icon, 16, 2, y), 0xFFFF0055u) << "row " << y;
    EXPECT_EQ(at(icon, 16, 1, y), 0xFF000000u) << "row " << y;
    EXPECT_EQ(at(icon, 16, 3, y), 0xFF000000u) << "row " << y;
  }
  EXPECT_EQ(at(icon, 16, 10, 4), 0xFF80002Bu);  // half strength: one pixel of a block of side 2
  EXPECT_EQ(at(icon, 16, 4, 10), 0xFF000000u);  // not transposed
  EXPECT_EQ(at(icon, 16, 15, 15) & 0xFFFFFFu, 0x80002Bu);
}

TEST(Icon, AreasPastTheScreenAreBlackAndASmallSquareGrowsWithoutGaps) {
  pc::Screen s = icon_screen();
  s.set(0, 0, 15);
  // The square from (-4, -4), 8 wide: screen pixel (0, 0) is its (4, 4), icon pixels 8 and 9.
  const auto icon = exporter::icon_pixels(s, {-4, -4, 8}, 16);
  ASSERT_EQ(icon.size(), 256u);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool lit = (x == 8 || x == 9) && (y == 8 || y == 9);
      if (x > 1 && x < 14 && y > 1 && y < 14) {
        EXPECT_EQ(at(icon, 16, x, y), lit ? 0xFFFF0055u : 0xFF000000u) << x << ", " << y;
      }
    }
}

TEST(Icon, HasRoundedCornersAndOnlyItsSizes) {
  const pc::Screen s = icon_screen();
  // A radius of 6 pixels at 64: the corner pixel is outside, the middle of each edge inside,
  // and the four corners alike.
  const auto icon = exporter::icon_pixels(s, {0, 0, 480}, 64);
  ASSERT_EQ(icon.size(), 64u * 64u);
  const auto alpha = [&](int x, int y) { return at(icon, 64, x, y) >> 24; };
  EXPECT_EQ(alpha(0, 0), 0u);
  EXPECT_EQ(alpha(2, 2), 255u);
  for (const auto& [x, y] : {std::pair{1, 1}, {1, 2}, {0, 4}}) {
    EXPECT_GT(alpha(x, y), 0u) << x << ", " << y << " lies on the arc";
    EXPECT_LT(alpha(x, y), 255u) << x << ", " << y << " lies on the arc";
  }
  for (const auto& [x, y] : {std::pair{32, 0}, {0, 32}, {63, 32}, {32, 63}, {6, 0}})
    EXPECT_EQ(alpha(x, y), 255u) << x << ", " << y;
  for (const auto& [x, y] : {std::pair{1, 2}, {2, 1}, {0, 5}})
    EXPECT_EQ(alpha(x, y), alpha(63 - x, y)) << x << ", " << y;
  for (const auto& [x, y] : {std::pair{1, 2}, {2, 1}, {0, 5}})
    EXPECT_EQ(alpha(x, y), alpha(x, 63 - y)) << x << ", " << y;
  EXPECT_TRUE(exporter::icon_pixels(s, {0, 0, 480}, 15).empty());
  EXPECT_TRUE(exporter::icon_pixels(s, {0, 0, 480}, 1025).empty());
  EXPECT_TRUE(exporter::icon_pixels(s, {0, 0, 0}, 16).empty());
}

// A diagonal one pixel wide across a 480-pixel square, as the large icons shrink it.
TEST(Icon, LargeIconsLeaveAMarginAndKeepThinLinesWhole) {
  pc::Screen s = icon_screen();
  for (int t = 0; t < 480; ++t) s.set(80 + t, t, 15);
  for (const auto& [size, margin] : {std::pair{64, 0}, {128, 8}, {256, 16}}) {
    const auto icon = exporter::icon_pixels(s, {80, 0, 480}, size);
    ASSERT_EQ(icon.size(), static_cast<std::size_t>(size) * size);
    EXPECT_EQ(exporter::icon_margin(size), margin);
    for (int k = 0; k < size; ++k) {
      const bool outside = k < margin || k >= size - margin;
      // The middle of each edge: clear in the margin, opaque on the tile.
      EXPECT_EQ(at(icon, size, k, size / 2) >> 24, outside ? 0u : 255u) << size << " at " << k;
      EXPECT_EQ(at(icon, size, size / 2, k) >> 24, outside ? 0u : 255u) << size << " at " << k;
    }
  }
  // At 256 an icon pixel is about two screen pixels: the line, widened, is at full strength
  // and at least two pixels wide in every row away from the rounded corners.
  const auto icon = exporter::icon_pixels(s, {80, 0, 480}, 256);
  for (int y = 48; y < 208; ++y) {
    int full = 0;
    for (int x = 0; x < 256; ++x) full += at(icon, 256, x, y) == 0xFFFF0055u;
    EXPECT_GE(full, 2) << "row " << y;
  }
}

TEST(SvgWriter, AnIconIsFramedByItsSquare) {
  const std::vector<Call> calls = fixture_calls();
  const Document doc = parse_xml(
      exporter::encode_svg(calls, palette_screen(), {"t", {}}, exporter::SvgIcon{{-8, 4, 64}, 48}));
  ASSERT_TRUE(doc.well_formed) << doc.error;
  const Element* svg = doc.first("svg");
  ASSERT_NE(svg, nullptr);
  EXPECT_EQ(svg->attrs.at("viewBox"), "-8 4 64 64");
  // From 128 up the tile keeps the PNG icon's margin: 8 of 128, 64/112 of the square a pixel.
  const Document large = parse_xml(exporter::encode_svg(calls, palette_screen(), {"t", {}},
                                                        exporter::SvgIcon{{-8, 4, 64}, 128}));
  ASSERT_TRUE(large.well_formed) << large.error;
  EXPECT_EQ(large.first("svg")->attrs.at("viewBox"), "-12.571 -0.571 73.143 73.143");
  EXPECT_EQ(svg->attrs.at("width"), "48");
  EXPECT_EQ(svg->attrs.at("height"), "48");
  const Element* rect = doc.first("rect");
  ASSERT_NE(rect, nullptr);
  const std::map<std::string, std::string> tile = {
      {"x", "-8"}, {"y", "4"}, {"width", "64"}, {"height", "64"}, {"rx", "6"}, {"fill", "#000000"}};
  EXPECT_EQ(rect->attrs, tile);
  EXPECT_EQ(doc.inherited(doc.elements.size() - 1, "stroke-width"), "0.5");
  // The same paths as on the screen's frame.
  EXPECT_EQ(painted(doc),
            painted(parse_xml(exporter::encode_svg(calls, palette_screen(), {"t", {}}))));
}

// ---- Rendering ---------------------------------------------------------------------------

// f_window(0, 0, 64, 48) is 10 pixels a unit: a diagonal from (10, 20) to (30, 40) and a
// point at (50, 60).
void draw_fixture() {
  f_window(0, 0, 64, 48);
  f_line(1, 2, 3, 4);
  f_putpixel(5, 6, 10);
}

TEST(Render, DrawsOnAFreshMachineAndRecordsTheCalls) {
  test::Session s;
  pc::Machine& before = pc::machine();
  const exporter::Rendering r = exporter::render(draw_fixture, 1);
  EXPECT_EQ(&pc::machine(), &before);
  ASSERT_EQ(r.calls.size(), 3u);
  EXPECT_EQ(r.calls[0].kind, Call::window);
  EXPECT_EQ(r.calls[1].kind, Call::line);
  EXPECT_EQ(r.calls[2].kind, Call::putpixel);
  int lit = 0;
  for (auto p : r.screen.pixels) lit += p != 0;
  EXPECT_EQ(lit, 22);
  for (int i = 0; i <= 20; ++i) EXPECT_EQ(r.screen.at(10 + i, 20 + i), 15);
  EXPECT_EQ(r.screen.at(50, 60), 10);
}

TEST(Render, WithoutRecordingDrawsTheSameAndKeepsNoCalls) {
  test::Session s;
  for (const char* routine : {"mira", "pythtd"}) {
    const figures::Figure* f = figures::find(routine);
    ASSERT_TRUE(f);
    const exporter::Rendering recorded = exporter::render(f->draw, 9);
    const exporter::Rendering plain =
        exporter::render(f->draw, 9, exporter::Palette::standard, nullptr, false);
    EXPECT_FALSE(recorded.calls.empty()) << routine;
    EXPECT_TRUE(plain.calls.empty()) << routine;
    EXPECT_EQ(plain.screen.pixels, recorded.screen.pixels) << routine;
    EXPECT_EQ(plain.screen.reg, recorded.screen.reg) << routine;
  }
}

// The figures whose pictures have the most colour changes from pixel to pixel: a screen pixel
// at an odd scale is not a whole number of bytes, which a writer that only matches runs of one
// byte pays for with files larger than at the next even scale.
TEST(Render, FigurePngsDecodeBackAtEveryScaleAndGrowWithIt) {
  test::Session s;
  for (const char* routine : {"mandel", "mira"}) {
    const figures::Figure* f = figures::find(routine);
    ASSERT_TRUE(f);
    const exporter::Rendering r = exporter::render(f->draw, 3);
    std::size_t smaller = 0;
    for (int k = 1; k <= image::kMaxScale; ++k) {
      const std::vector<std::uint8_t> bytes = encode(r.screen, {k, {}});
      const Decoded d = decode(bytes);
      ASSERT_EQ(d.pixels.size(), r.screen.pixels.size() * k * k) << routine << " at " << k;
      EXPECT_EQ(first_difference(d, r.screen, k), -1) << routine << " at " << k;
      EXPECT_GT(bytes.size(), smaller) << routine << " at " << k;
      smaller = bytes.size();
    }
  }
}

TEST(Render, StartsFromTheMapAndPenOfProgramStart) {
  test::Session s;
  drawing::world().lx = drawing::world().ly = 10;
  drawing::world().xto = drawing::world().yto = 3;
  const exporter::Rendering r = exporter::render([] { f_lineto(1, 1); }, 1);
  ASSERT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(r.calls[0].x0, 0);
  EXPECT_EQ(r.calls[0].y0, 0);
  EXPECT_EQ(r.screen.at(0, 0), 15);
  EXPECT_EQ(std::count(r.screen.pixels.begin(), r.screen.pixels.end(), 15), 1);
  EXPECT_EQ(drawing::world().lx, 10) << "the caller's machine keeps its own map and pen";
  EXPECT_EQ(drawing::world().xto, 3);
}

TEST(Render, LetsAFaultThroughAndCleansUp) {
  test::Session s;
  pc::Machine& before = pc::machine();
  EXPECT_THROW(exporter::render(
                   [] {
                     f_window(0, 0, 64, 48);
                     f_window(1, 0, 1, 2);
                   },
                   1),
               pc::FloatingPointFault);
  EXPECT_EQ(&pc::machine(), &before);
  EXPECT_EQ(drawing::world().lx, 0);
  EXPECT_EQ(drawing::world().ax, 0);
}

struct PaletteCase {
  Palette palette;
  const char* name;
  pc::Rgb6 index0, index1, index15;
};

void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.name; }

class RenderPalette : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(RenderPalette, IsTheSchemeOnTopOfTheStandardOne) {
  const PaletteCase& c = GetParam();
  EXPECT_STREQ(exporter::palette_name(c.palette), c.name);
  EXPECT_EQ(exporter::parse_palette(c.name), c.palette);
  const exporter::Rendering r = exporter::render(draw_fixture, 1, c.palette);
  EXPECT_EQ(r.screen.rgb6(0), c.index0);
  EXPECT_EQ(r.screen.rgb6(1), c.index1);
  EXPECT_EQ(r.screen.rgb6(15), c.index15);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, RenderPalette,
    ::testing::Values(
        PaletteCase{Palette::standard, "standard", {0, 0, 0}, {20, 20, 20}, {48, 48, 48}},
        PaletteCase{Palette::grey, "grey", {3, 3, 3}, {7, 7, 7}, {63, 63, 63}},
        PaletteCase{Palette::red_green, "red-green", {0, 0, 0}, {59, 7, 0}, {3, 63, 0}}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

TEST(Render, UnknownPaletteNames) {
  for (const char* name : {"", "Standard", "gray", "red_green"})
    EXPECT_EQ(exporter::parse_palette(name), std::nullopt) << name;
}

TEST(Render, TheSeedMakesTheRandomFigureAgain) {
  const figures::Figure* f = nullptr;
  for (const figures::Figure& g : figures::all())
    if (g.uses_random && !f) f = &g;
  ASSERT_NE(f, nullptr) << "a figure that draws from the random generator";
  const auto a = exporter::render(f->draw, 1234), b = exporter::render(f->draw, 1234),
             c = exporter::render(f->draw, 1235);
  EXPECT_EQ(a.screen.pixels, b.screen.pixels) << f->routine;
  EXPECT_NE(a.screen.pixels, c.screen.pixels) << f->routine;
}

TEST(Render, DescribesTheFigure) {
  const exporter::Facts dust = exporter::describe(*figures::find("dust"), Palette::grey, 42);
  const exporter::Facts expected_dust = {{"Title", "Dust Fractal, Monte Carlo Method"},
                                         {"Figure", "11"},
                                         {"Routine", "dust"},
                                         {"Palette", "grey"},
                                         {"Seed", "42"},
                                         {"Software", "vortaniq " VORTANIQ_VERSION}};
  EXPECT_EQ(dust, expected_dust);
  // A figure that does not draw from the generator names no seed.
  const exporter::Facts sier = exporter::describe(*figures::find(34), Palette::standard, 42);
  const exporter::Facts expected_sier = {{"Title", "Sierpinski Sieve"},
                                         {"Figure", "34"},
                                         {"Routine", "sier"},
                                         {"Palette", "standard"},
                                         {"Software", "vortaniq " VORTANIQ_VERSION}};
  EXPECT_EQ(sier, expected_sier);
}

TEST(Render, TheWidgetSheetIsTheSheetOnTheHeadlessScreen) {
  test::Session s;
  grafica();
  widget_sheet();
  const exporter::Rendering r = exporter::render(widget_sheet, 0);
  const Decoded d = decode(encode(r.screen, {}));
  ASSERT_EQ(d.pixels.size(), s.screen().pixels.size());
  EXPECT_EQ(first_difference(d, s.screen(), 1), -1);
  ASSERT_EQ(d.palette.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(d.palette[i], shown(s.screen(), i)) << "index " << i;
}

// ---- Every figure ---------------------------------------------------------------------

class FigureExport : public ::testing::TestWithParam<figures::Figure> {};

// The screen the gallery shows for figure f, drawn its way on a session of its own.
pc::Screen gallery_screen(const figures::Figure& f, unsigned seed) {
  test::Session s;
  pc::seed_random(seed);
  grafica();
  grafica_palette(0, 0);
  clearviewport();
  f.draw();
  return s.screen();
}

TEST_P(FigureExport, PngDecodesToTheGallerysScreen) {
  const figures::Figure& f = GetParam();
  const pc::Screen want = gallery_screen(f, 77);
  const exporter::Rendering r = exporter::render(f.draw, 77);
  const Decoded d = decode(encode(r.screen, {1, exporter::describe(f, Palette::standard, 77)}));
  ASSERT_EQ(d.pixels.size(), want.pixels.size());
  EXPECT_EQ(first_difference(d, want, 1), -1);
  ASSERT_EQ(d.palette.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(d.palette[i], shown(want, i)) << "index " << i;
  EXPECT_EQ(d.text, exporter::describe(f, Palette::standard, 77));
}

TEST_P(FigureExport, GifGrowsFrameByFrameIntoThePngAndHoldsIt) {
  const figures::Figure& f = GetParam();
  const exporter::Animation a = exporter::animate(f, {.seed = 77, .progress = {}});
  ASSERT_EQ(a.error, "");
  const test::GifMovie movie = test::read_gif(a.bytes);
  ASSERT_EQ(movie.error, "");
  ASSERT_EQ(movie.frames.size(), static_cast<std::size_t>(a.frames));

  // The last frame is the PNG export, index for index, colour for colour.
  const exporter::Rendering r = exporter::render(f.draw, 77);
  const Decoded png = decode(encode(r.screen, {}));
  EXPECT_EQ(movie.picture, png.pixels);
  ASSERT_EQ(movie.colors.size(), 32u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(movie.colors[i], png.palette[i]) << "index " << i;

  // The figure is watched growing: no frame takes a lit pixel away, and there is a frame
  // every 40 ms of the drawing in which something was drawn.
  for (std::size_t i = 0; i < movie.frames.size(); ++i)
    ASSERT_EQ(movie.frames[i].unlit, 0) << "frame " << i;
  EXPECT_GE(a.ms, 300u);
  EXPECT_LE(movie.frames.size(), a.ms / 40 + 2);
  EXPECT_GE(movie.frames.size(), a.ms / 40 / 4);
  // The drawing's time, then the finished picture for two seconds; for ever.
  EXPECT_EQ(movie.total_cs(), static_cast<int>((a.ms + 2000 + 5) / 10));
  EXPECT_GE(movie.frames.back().delay_cs, 200);
  EXPECT_EQ(movie.loops, 0);
  EXPECT_NE(movie.comment.find("Routine: " + std::string(f.routine) + "\n"), std::string::npos);
  EXPECT_NE(movie.comment.find("Speed: vintage\n"), std::string::npos);
}

// The screen position of world point (x, y) under window w, computed as the definition reads:
// kx0 at column 0, kx1 at column 640.
std::pair<double, double> screen_position(const Call& w, double x, double y) {
  return {static_cast<double>((x - w.x0) * 640.0L / (w.x1 - w.x0)),
          static_cast<double>((y - w.y0) * 480.0L / (w.y1 - w.y0))};
}

// Whether the squares of a filled path ("Mx yhNv1h-Nz" runs) cover pixel (px, py).
bool covers(const std::string& d, int px, int py) {
  const std::vector<double> v = numbers(d);
  for (std::size_t i = 0; i + 4 < v.size(); i += 5)
    if (v[i + 1] == py && v[i] <= px && px < v[i] + v[i + 2]) return true;
  return false;
}

struct Drawn {
  bool point;
  double x, y;  // a point: its pixel; a vertex: its screen position
};

// The pixel the screen lights for world point (x, y) under window w.
std::pair<int, int> pixel(const Call& w, double x, double y) {
  pc::Machine m;  // a map of its own
  pc::Current current(m);
  f_window(w.x0, w.y0, w.x1, w.y1);
  return {drawing::map_x(x), drawing::map_y(y)};
}

// The first or last thing a figure's calls draw: a point on the screen, or a polyline's first
// or last vertex.
std::optional<Drawn> drawn(const std::vector<Call>& calls, bool last) {
  std::optional<Drawn> result;
  const Call* window = nullptr;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const Call& c = calls[i];
    if (c.kind == Call::window) {
      window = &c;
      continue;
    }
    if (!window) continue;
    const bool continued = i + 1 < calls.size() && calls[i + 1].kind == Call::lineto;
    if (c.kind == Call::putpixel ||
        (c.kind == Call::line && c.x0 == c.x1 && c.y0 == c.y1 && !continued)) {
      const auto [x, y] = pixel(*window, c.x0, c.y0);
      if (!pc::Screen::inside(x, y)) continue;
      result = Drawn{true, static_cast<double>(x), static_cast<double>(y)};
    } else {
      const auto [x, y] =
          last ? screen_position(*window, c.x1, c.y1) : screen_position(*window, c.x0, c.y0);
      result = Drawn{false, x, y};
    }
    if (!last) break;
  }
  return result;
}

void expect_at(const Painted& p, const Drawn& want, bool last) {
  if (want.point) {
    EXPECT_NE(p.fill, "none");
    EXPECT_TRUE(covers(p.d, static_cast<int>(want.x), static_cast<int>(want.y)))
        << p.d.substr(0, 80) << " should cover " << want.x << ", " << want.y;
    return;
  }
  EXPECT_EQ(p.fill, "none");
  const std::vector<double> v = numbers(p.d);
  ASSERT_GE(v.size(), 4u);
  const double x = last ? v[v.size() - 2] : v[0], y = last ? v.back() : v[1];
  // Coordinates are written to a thousandth of a pixel.
  EXPECT_NEAR(x, want.x, 5.1e-4);
  EXPECT_NEAR(y, want.y, 5.1e-4);
}

TEST_P(FigureExport, SvgIsWellFormedAndStartsAndEndsWhereTheCallsDo) {
  const figures::Figure& f = GetParam();
  const exporter::Rendering r = exporter::render(f.draw, 77);
  const std::string svg = exporter::encode_svg(
      r.calls, r.screen, {std::string(f.title), exporter::describe(f, Palette::standard, 77)});
  const Document doc = parse_xml(svg);
  ASSERT_TRUE(doc.well_formed) << doc.error;
  ASSERT_NE(doc.first("title"), nullptr);
  EXPECT_EQ(doc.first("title")->text, f.title);
  const std::vector<Painted> paths = painted(doc);
  const auto first = drawn(r.calls, false), last = drawn(r.calls, true);
  if (!first) {
    EXPECT_TRUE(paths.empty());
    return;
  }
  ASSERT_FALSE(paths.empty());
  expect_at(paths.front(), *first, false);
  expect_at(paths.back(), *last, true);
}

TEST(GifExport, SlowHasMoreFramesThanVintageAndInstantOnlyThePicture) {
  for (const char* name : {"koch", "tree2", "sier"}) {
    SCOPED_TRACE(name);
    const figures::Figure& f = *figures::find(std::string_view(name));
    const exporter::Animation vintage =
        exporter::animate(f, {.speed = pc::Speed::vintage, .progress = {}});
    const exporter::Animation slow =
        exporter::animate(f, {.speed = pc::Speed::slow, .progress = {}});
    const exporter::Animation instant =
        exporter::animate(f, {.speed = pc::Speed::instant, .progress = {}});
    EXPECT_GT(slow.frames, vintage.frames);
    EXPECT_GT(slow.ms, vintage.ms);
    // At once: the cleared screen never shows, only the picture for two seconds.
    const test::GifMovie once = test::read_gif(instant.bytes);
    ASSERT_EQ(once.frames.size(), 1u);
    EXPECT_EQ(once.frames[0].delay_cs, 200);
    EXPECT_EQ(once.picture, test::read_gif(slow.bytes).picture);
  }
}

TEST(GifExport, TheScaleAppliesToEveryFrame) {
  const figures::Figure& f = *figures::find(std::string_view("koch"));
  const exporter::Animation a = exporter::animate(f, {.scale = 3, .progress = {}});
  const test::GifMovie movie = test::read_gif(a.bytes);
  ASSERT_EQ(movie.error, "");
  EXPECT_EQ(movie.width, 640 * 3);
  EXPECT_EQ(movie.height, 480 * 3);
  for (const test::GifFrame& g : movie.frames) {
    EXPECT_EQ(g.left % 3 + g.top % 3 + g.width % 3 + g.height % 3, 0);
  }
  const exporter::Rendering r = exporter::render(f.draw, 0);
  EXPECT_EQ(test::unscale(movie.picture, 640 * 3, 480 * 3, 3),
            std::vector<std::uint8_t>(r.screen.pixels.begin(), r.screen.pixels.end()));
}

INSTANTIATE_TEST_SUITE_P(All, FigureExport,
                         ::testing::ValuesIn(figures::all().begin(), figures::all().end()),
                         [](const auto& info) { return std::string(info.param.routine); });

// ---- Steps and stages ---------------------------------------------------------------------

TEST(Render, StopsAfterTheStepsAskedWithTheCallsThatMadeThem) {
  const struct {
    const char* routine;
    unsigned seed;
  } figures_[] = {{"koch", 1}, {"brownl", 77}, {"mandel", 1}};
  for (const auto& c : figures_) {
    SCOPED_TRACE(c.routine);
    const figures::Figure& f = *figures::find(c.routine);
    const exporter::Rendering all = exporter::render(f.draw, c.seed);
    ASSERT_EQ(all.steps, all.calls.size() - 1) << "one window, then one step a call";
    for (std::uint64_t k : {std::uint64_t{0}, std::uint64_t{1}, all.steps / 3, all.steps - 1,
                            all.steps, all.steps + 1}) {
      SCOPED_TRACE(k);
      const exporter::Rendering r =
          exporter::render(f.draw, c.seed, Palette::standard, nullptr, true, k);
      const std::uint64_t made = std::min(k, all.steps);
      EXPECT_EQ(r.steps, made);
      EXPECT_TRUE(std::vector<std::uint8_t>(r.screen.pixels.begin(), r.screen.pixels.end()) ==
                  test::drawn_to(f.draw, c.seed, k));
      // The first calls of the whole drawing, the window among them unless nothing is drawn.
      ASSERT_EQ(r.calls.size(), made == 0 ? 0 : made + 1);
      for (std::size_t i = 0; i < r.calls.size(); ++i) {
        EXPECT_EQ(r.calls[i].kind, all.calls[i].kind);
        EXPECT_EQ(r.calls[i].x1, all.calls[i].x1);
        EXPECT_EQ(r.calls[i].y1, all.calls[i].y1);
      }
    }
  }
}

TEST(Stages, StepsAreEvenFractionsRoundedHalfUp) {
  EXPECT_EQ(exporter::stage_steps(257, 1, 4), 64u);   // 64.25
  EXPECT_EQ(exporter::stage_steps(257, 2, 4), 129u);  // 128.5
  EXPECT_EQ(exporter::stage_steps(257, 3, 4), 193u);  // 192.75
  EXPECT_EQ(exporter::stage_steps(257, 4, 4), 257u);
  EXPECT_EQ(exporter::stage_steps(1, 1, 3), 0u);  // a third of a step
  EXPECT_EQ(exporter::stage_steps(1, 2, 3), 1u);
  EXPECT_EQ(exporter::stage_steps(0, 2, 2), 0u);
}

TEST(Stages, FramesSideBySideEachTheStepsOfItsLabel) {
  const figures::Figure& f = *figures::find("dust");
  const exporter::Stages st = exporter::draw_stages(f.draw, 3, 42, Palette::grey);
  const std::uint64_t total = exporter::render(f.draw, 42).steps;
  EXPECT_EQ(st.total, total);
  EXPECT_EQ(st.width, 3 * 640 + 2 * exporter::kStageGap);
  EXPECT_EQ(st.height, 480 + exporter::kStageLabel);
  ASSERT_EQ(st.argb.size(), static_cast<std::size_t>(st.width) * st.height);
  EXPECT_EQ(st.steps, (std::vector<std::uint64_t>{exporter::stage_steps(total, 1, 3),
                                                  exporter::stage_steps(total, 2, 3), total}));
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const exporter::Rendering r =
        exporter::render(f.draw, 42, Palette::grey, nullptr, false, st.steps[k]);
    long wrong = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const pc::Rgb8 c = shown(r.screen, r.screen.at(x, y));
        const std::uint32_t want = 0xFF000000u | c.r << 16 | c.g << 8 | c.b;
        wrong += st.argb[static_cast<std::size_t>(y) * st.width + k * (640 + 16) + x] != want;
      }
    EXPECT_EQ(wrong, 0);
    const test::Label l = test::read_label(st.argb, st.width, k * (640 + exporter::kStageGap),
                                           480 + (exporter::kStageLabel - 16) / 2);
    EXPECT_EQ(l.text, "step " + pc::group_thousands(st.steps[k]));
    EXPECT_LE(std::abs(l.off_centre), 4) << "centred under the frame";
  }
  // Between the frames, the gap: neither a frame's colour nor the label's black.
  const std::uint32_t gap = st.argb[640 + 8];
  EXPECT_NE(gap, 0xFF000000u);
  for (int y = 0; y < st.height; ++y)
    EXPECT_EQ(st.argb[static_cast<std::size_t>(y) * st.width + 640 + 16 + 640 + 3], gap);
}

TEST(ExportCli, EachStageIsThePngOfItsSteps) {
  Cli cli;
  ASSERT_EQ(cli.run({"--seed", "5", "--stages", "4", "brownl", "stages.png"}), 0) << cli.err;
  const Decoded st = cli.png("stages.png");
  ASSERT_EQ(st.width, 4u * 640 + 3 * exporter::kStageGap);
  ASSERT_EQ(st.height, 480u + exporter::kStageLabel);
  ASSERT_EQ(st.channels, 4);
  std::string steps;
  for (const auto& [key, text] : st.text)
    if (key == "Steps") steps = text;
  std::istringstream counts(steps);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    std::uint64_t n = 0;
    ASSERT_TRUE(counts >> n) << "Steps: " << steps;
    ASSERT_EQ(cli.run({"--seed", "5", "--steps", std::to_string(n), "brownl", "one.png"}), 0)
        << cli.err;
    const Decoded one = cli.png("one.png");
    ASSERT_EQ(one.width, 640u);
    long wrong = 0;
    for (std::size_t y = 0; y < 480; ++y)
      for (std::size_t x = 0; x < 640; ++x) {
        const pc::Rgb8 want = one.palette.at(one.pixels[y * 640 + x]);
        const std::uint8_t* got = &st.pixels[(y * st.width + k * (640 + 16) + x) * 4];
        wrong += got[0] != want.r || got[1] != want.g || got[2] != want.b || got[3] != 255;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(ExportCli, BadStepsAndStagesAreUsageErrorsThatSayWhy) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--steps", "ten", "koch", "a.png"}, "--steps must be a whole number"},
      {{"--steps", "-3", "koch", "a.png"}, "--steps must be a whole number"},
      {{"--steps", "99999999999999999999", "koch", "a.png"}, "--steps must be a whole number"},
      {{"--steps=", "koch", "a.png"}, "--steps must be a whole number"},
      {{"koch", "a.png", "--steps"}, "--steps needs a value"},
      {{"--steps", "258", "koch", "a.png"},
       "figure 17 koch has 257 steps: --steps must be 0 to 257"},
      {{"--steps", "3", "koch", "a.gif"}, "--steps is for PNG and SVG files"},
      {{"--steps", "3", "--all", "dir"}, "not --all"},
      {{"--steps", "3", "widgets", "a.png"}, "the widget sheet has no steps"},
      {{"--steps", "3", "--icon", "32", "koch", "a.png"}, "--icon is the finished figure"},
      {{"--stages", "1", "koch", "a.png"}, "from 2 to 12 (one frame is the picture itself"},
      {{"--stages", "13", "koch", "a.png"}, "more than 12 side by side are too small"},
      {{"--stages", "0", "koch", "a.png"}, "--stages must be a whole number from 2 to 12"},
      {{"--stages", "4", "koch", "a.svg"}, "--stages writes a .png only"},
      {{"--stages", "4", "--scale", "2", "koch", "a.png"}, "--scale does not go with --stages"},
      {{"--stages", "4", "--steps", "9", "koch", "a.png"}, "do not go together"},
      {{"--times", "--stages", "4"}, "--times takes no other arguments"},
  };
  for (const auto& c : cases) test::expect_usage_error(c.args, c.says);
}

// What is named in a message never carries a control character to the terminal, and an
// output that is neither a file, a device nor a FIFO is a failure.
TEST(ExportCli, QuotesControlCharactersAndRefusesASocket) {
  Cli cli;
  const std::string esc = "\x1b[2J";
  const std::string sock = cli.dir / "sock.png";
  const int fd = testfs::unix_socket(sock, true);
  ASSERT_GE(fd, 0);
  std::ofstream(cli.dir / ("plain" + esc)) << "in the way";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {{"koch", "missing" + esc + "/a.png"},
       1,
       "cannot write '" + cli.dir / "missing" + "'$'\\033''[2J/a.png': "},
      {{"koch", "a" + esc + ".txt"},
       2,
       "must end in .png, .svg, .gif or .pdf: 'a'$'\\033''[2J.txt'"},
      {{esc, "a.png"}, 2, "unknown figure ''$'\\033''[2J'; these are"},
      {{"--all", cli.dir / ("plain" + esc)},
       1,
       "cannot create the directory '" + cli.dir / "plain" +
           "'$'\\033''[2J': a file of that name is in the way"},
      {{"koch", "sock.png"}, 1, "cannot write " + sock + ": it is a socket"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    EXPECT_EQ(cli.run(c.args), c.status);
    EXPECT_NE(cli.err.find(c.says), std::string::npos) << cli.err;
    EXPECT_EQ(cli.err.find('\x1b'), std::string::npos) << cli.err;
  }
  close(fd);
}

}  // namespace

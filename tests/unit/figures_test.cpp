// What every one of the eighteen figures shares: its menu number leads to its routine, the
// routine sets its world window first and once, makes a known number of each world-level call
// in one colour, leaves nothing but that colour on the screen, and draws the same again from
// the same generator state. What pins each figure down is tested in its folder's file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "drawing/call_log.h"
#include "drawing/grafica.h"
#include "figures/figures.h"
#include "pc/graphics.h"
#include "pc/random.h"
#include "session.h"

namespace {

using drawing::Call;

struct FigureFacts {
  const char* routine;
  void (*draw)();
  short number;  // menu number
  std::array<double, 4> window;
  std::size_t lines, linetos;
  std::optional<std::size_t> putpixels;  // none: as many as the points found, not fixed
  int color;
};

void PrintTo(const FigureFacts& f, std::ostream* os) { *os << f.routine; }

class EveryFigure : public ::testing::TestWithParam<FigureFacts> {};

TEST_P(EveryFigure, WindowCallsColourAndRepeat) {
  const FigureFacts& f = GetParam();
  const figures::Figure* fig = figures::find(f.number);
  ASSERT_TRUE(fig) << "menu entry " << f.number;
  EXPECT_EQ(fig->draw, f.draw) << "menu entry " << f.number << " leads to its routine";
  EXPECT_STREQ(fig->routine, f.routine);
  EXPECT_EQ(figures::find(f.routine), fig);

  test::Session s;
  s.open();
  grafica_palette(0, 0);
  pc::seed_random(7);
  drawing::CallLog log;
  f.draw();

  ASSERT_FALSE(log.calls.empty());
  const Call& w = log.calls.front();
  EXPECT_EQ(w.kind, Call::window);
  EXPECT_EQ((std::array<double, 4>{w.x0, w.y0, w.x1, w.y1}), f.window);
  EXPECT_EQ(log.count(Call::window), 1u);
  EXPECT_EQ(log.count(Call::line), f.lines);
  EXPECT_EQ(log.count(Call::lineto), f.linetos);
  if (f.putpixels) {
    EXPECT_EQ(log.count(Call::putpixel), *f.putpixels);
  } else {
    EXPECT_GT(log.count(Call::putpixel), 0u);
  }
  for (const Call& c : log.calls)
    ASSERT_TRUE(c.kind == Call::window || c.color == f.color) << c.color;
  EXPECT_GT(s.count(f.color), 0);
  EXPECT_EQ(s.count(0) + s.count(f.color), 640 * 480) << "nothing but the figure's colour";

  // A second drawing on a cleared screen, from the same generator state and with the pen left
  // elsewhere, is the same.
  const std::vector<std::uint8_t> first(s.screen().pixels.begin(), s.screen().pixels.end());
  clearviewport();
  drawing::world().xto = drawing::world().yto = 12345;
  pc::seed_random(7);
  f.draw();
  EXPECT_TRUE(std::equal(first.begin(), first.end(), s.screen().pixels.begin()));
}

INSTANTIATE_TEST_SUITE_P(
    Gallery, EveryFigure,
    ::testing::Values(
        // The curves: one f_line, then the polyline's f_lineto calls.
        FigureFacts{"archi", archi, 1, {-12, -9, 12, 9}, 1, 503, 0, 15},
        FigureFacts{"logspira", logspira, 20, {-4, -3, 4, 3}, 1, 420, 0, 15},
        FigureFacts{"spherspi", spherspi, 35, {-2, -1.5, 2, 1.5}, 1, 1000, 0, 15},
        FigureFacts{"brownl", brownl, 2, {-1.2, -0.9, 1.2, 0.9}, 1, 2001, 0, 15},
        FigureFacts{"koch", koch, 17, {-0.1, -0.4, 1, 0.5}, 1, 256, 0, 15},
        FigureFacts{"mink", mink, 25, {-0.3, -0.7, 1.3, 0.5}, 1, 512, 0, 15},
        // The dusts and the sieve: points as lines of length 0, pixels, outlines of holes.
        FigureFacts{"dust", dust, 11, {-1.1, -0.4, 1.1, 1}, 9001, 0, 0, 15},
        FigureFacts{"dustb", dustb, 12, {-1.1, -1, 2.1, 1.4}, 0, 0, 4097, 10},
        FigureFacts{"sier", sier, 34, {-2.6, -2.4, 2.6, 1.5}, 364, 728, 0, 15},
        // The orbits and escape-time sets: one point per call.
        FigureFacts{"cloud2", cloud2, 5, {-8, -5, 8, 7}, 9001, 0, 0, 15},
        FigureFacts{"mira", mira, 26, {-20, -15, 20, 15}, 11900, 0, 0, 15},
        FigureFacts{"juliab", juliab, 16, {-2, -1.5, 2, 1.5}, 0, 0, 8191, 10},
        // Two pixels for each grid point of the set found.
        FigureFacts{"mandel", mandel, 21, {-2.2, -1.4, 1.1, 1.4}, 0, 0, std::nullopt, 10},
        // The trees.
        // 511 squares of four sides.
        FigureFacts{"pytht1", pytht1, 29, {-8, -4, 8, 8}, 511, 3 * 511, 0, 15},
        // The first square's 4 sides and 6 for each of 511 segments: 1 + 511 and 3 + 5 * 511.
        FigureFacts{"pytht2", pytht2, 31, {-2.5, -2, 5.5, 4}, 512, 2558, 0, 15},
        // The first base and three lines for each of 1023 nodes.
        FigureFacts{"pythtd", pythtd, 33, {-9.5, 0.3, 10.5, 12}, 1 + 3 * 1023, 0, 0, 15},
        // The trunk and two lines a node for 127 nodes.
        FigureFacts{"tree2", tree2, 37, {-2, -0.5, 2, 2.5}, 1 + 2 * 127, 127, 0, 15},
        // Three branches for each of 364 nodes.
        FigureFacts{"tree3", tree3, 38, {-1.2, -0.9, 1.2, 0.9}, 1092, 0, 0, 15}),
    [](const auto& info) { return std::string(info.param.routine); });

}  // namespace

// The figures' bare build is a fair reference for the benchmarks only while it sets exactly
// the pixels the gallery's screen shows after each figure: every figure against its bare
// build, from the same generator state, and the bare build's table against the gallery's.
#include <gtest/gtest.h>

#include <set>

#include "bare/bare.h"
#include "drawing/grafica.h"
#include "figures/figures.h"
#include "pc/random.h"
#include "session.h"

namespace {

TEST(BareBuild, OneForEveryFigureAndNoOther) {
  std::set<bare::Routine> routines;
  for (const figures::Figure& f : figures::all()) {
    const bare::Routine r = bare::routine(f.routine);
    EXPECT_NE(r, nullptr) << f.routine;
    EXPECT_NE(r, f.draw) << f.routine << ": the gallery's own routine";
    routines.insert(r);
  }
  EXPECT_EQ(routines.size(), figures::all().size());
  for (const char* name : {"", "Koch", "tree4", "bare_koch"})
    EXPECT_EQ(bare::routine(name), nullptr) << name;
}

TEST(BareBuild, SetsTheGalleryPixelsExactly) {
  for (const figures::Figure& f : figures::all()) {
    SCOPED_TRACE(f.routine);
    const bare::Routine routine = bare::routine(f.routine);
    ASSERT_NE(routine, nullptr);
    test::Session s;
    s.open();
    grafica_palette(0, 0);
    bare::world = {};
    // Two seeds: the random figures must follow the generator the same way.
    for (unsigned seed : {7u, 40000u}) {
      clearviewport();
      pc::seed_random(seed);
      f.draw();
      const int after_figure = pc::next_random();
      bare::screen.pixels.fill(0);
      pc::seed_random(seed);
      routine();
      EXPECT_EQ(pc::next_random(), after_figure) << "the generator, seed " << seed;
      int differ = 0, first = -1, lit = 0;
      for (int i = 0; i < pc::Screen::kWidth * pc::Screen::kHeight; ++i) {
        lit += s.screen().pixels[i] != 0;
        if (bare::screen.pixels[i] != s.screen().pixels[i]) {
          if (first < 0) first = i;
          ++differ;
        }
      }
      EXPECT_GT(lit, 100);
      EXPECT_EQ(differ, 0) << "seed " << seed << ", first at (" << first % pc::Screen::kWidth
                           << ", " << first / pc::Screen::kWidth << ")";
      // The world window and the pen end where the gallery's do.
      const pc::World& w = s.machine.world;
      EXPECT_EQ(bare::world.lx, w.lx);
      EXPECT_EQ(bare::world.ly, w.ly);
      EXPECT_EQ(bare::world.ax, w.ax);
      EXPECT_EQ(bare::world.ay, w.ay);
      EXPECT_EQ(bare::world.xto, w.xto) << "seed " << seed;
      EXPECT_EQ(bare::world.yto, w.yto) << "seed " << seed;
    }
  }
}

}  // namespace

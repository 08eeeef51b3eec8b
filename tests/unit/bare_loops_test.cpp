// The benchmarks' bare loops are a fair reference only while each sets exactly the pixels its
// figure sets on the gallery's screen: every figure against its loop, from the same generator
// state, and the table of loops against the table of figures.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "canvas.h"
#include "drawing/grafica.h"
#include "figures/figures.h"
#include "pc/random.h"
#include "session.h"

namespace {

const bare::Loop* loop_of(std::string_view routine) {
  for (const bare::Loop& l : bare::loops())
    if (routine == l.routine) return &l;
  return nullptr;
}

TEST(BareLoops, OneForEveryFigureAndNoOther) {
  int built = 0;
  for (const figures::Figure& f : figures::all()) {
    if (!f.draw) continue;
    ++built;
    EXPECT_TRUE(loop_of(f.routine)) << f.routine;
  }
  EXPECT_EQ(bare::loops().size(), static_cast<std::size_t>(built));
}

TEST(BareLoops, SetTheGalleryPixelsExactly) {
  for (const figures::Figure& f : figures::all()) {
    const bare::Loop* l = loop_of(f.routine);
    if (!f.draw || !l) continue;
    SCOPED_TRACE(f.routine);
    test::Session s;
    s.open();
    grafica_palette(0, 0);
    // Two seeds: the random figures must follow the generator the same way.
    for (unsigned seed : {7u, 40000u}) {
      clearviewport();
      pc::seed_random(seed);
      f.draw();
      const int after_figure = pc::next_random();
      bare::Canvas canvas;
      pc::seed_random(seed);
      l->draw(canvas);
      EXPECT_EQ(pc::next_random(), after_figure) << "the generator, seed " << seed;
      int differ = 0, first = -1, lit = 0;
      for (int i = 0; i < bare::Canvas::kWidth * bare::Canvas::kHeight; ++i) {
        lit += s.screen().pixels[i] != 0;
        if (canvas.pixels[i] != s.screen().pixels[i]) {
          if (first < 0) first = i;
          ++differ;
        }
      }
      EXPECT_GT(lit, 100);
      EXPECT_EQ(differ, 0) << "seed " << seed << ", first at (" << first % bare::Canvas::kWidth
                           << ", " << first / bare::Canvas::kWidth << ")";
    }
  }
}

}  // namespace

// Every picture, pixel for pixel: a hash of the 640 x 480 colour indices of each figure, of the
// widget sheet, and of the random figures for one seed. The values are the same on every
// processor and compiler; a change of one pixel anywhere changes the hash. Many of these
// pictures depend on the last bit of extended-precision intermediates, so a build whose
// extended type rounds differently from the x87 fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "drawing/grafica.h"
#include "drawing/sheet.h"
#include "figures/figures.h"
#include "pc/graphics.h"
#include "pc/random.h"
#include "session.h"

namespace {

// FNV-1a, 64 bits, over the indices in row-major order.
std::uint64_t fnv1a(const pc::Screen& s) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::uint8_t p : s.pixels) {
    h ^= p;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string hex(std::uint64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// The seed the random figures are drawn with here (the export tool's --seed 7 too).
constexpr unsigned kSeed = 7;

// A figure drawn as the gallery draws it: generator seeded, graphics started, the standard
// palette, a cleared screen, the routine.
std::uint64_t figure_hash(const figures::Figure& f) {
  test::Session s;
  pc::seed_random(kSeed);
  grafica();
  grafica_palette(0, 0);
  clearviewport();
  f.draw();
  const std::uint64_t h = fnv1a(s.screen());
  closegraph();
  return h;
}

struct Picture {
  std::string_view routine;
  std::uint64_t hash;
};

// clang-format off
constexpr Picture kPictures[] = {
    {"archi",    0x002d81c7b6337602ull},
    {"logspira", 0x6f8a74b1dc7ae689ull},
    {"spherspi", 0x04599625b494c550ull},
    {"brownl",   0x5564b2bf9ab7a6f5ull},  // seed 7
    {"koch",     0x5954a9f8c870dc75ull},
    {"mink",     0x93753d6e19a8d18eull},
    {"cloud2",   0x8b3a774ce5e2b448ull},
    {"mira",     0xa83617e2908d7766ull},
    {"mandel",   0x3d402cd9f481a1ddull},
    {"juliab",   0x0819742700dd195dull},
    {"dust",     0xa0eb77e05d8227f4ull},  // seed 7
    {"dustb",    0x2cd274e28cbecb67ull},
    {"sier",     0xcc315a99a5f9cfbdull},
    {"pytht1",   0x54292de8a16474beull},
    {"pytht2",   0xb29a430c1c34949dull},
    {"pythtd",   0xcbfaf71796a24023ull},  // seed 7
    {"tree2",    0x9675ca3874c66c6aull},
    {"tree3",    0x8e656d0cbc9f1de6ull},
};
constexpr std::uint64_t kWidgetSheet = 0x6a6297274479d4e9ull;
// clang-format on

TEST(Pictures, EveryFigurePixelForPixel) {
  for (const Picture& p : kPictures) {
    const figures::Figure* f = figures::find(p.routine);
    ASSERT_NE(f, nullptr) << p.routine;
    EXPECT_EQ(hex(figure_hash(*f)), hex(p.hash)) << p.routine;
  }
}

TEST(Pictures, TheTableCoversEveryFigure) {
  for (const figures::Figure& f : figures::all()) {
    bool listed = false;
    for (const Picture& p : kPictures) listed = listed || p.routine == f.routine;
    EXPECT_TRUE(listed) << f.routine;
  }
}

TEST(Pictures, WidgetSheetPixelForPixel) {
  test::Session s;
  s.open();
  widget_sheet();
  EXPECT_EQ(hex(fnv1a(s.screen())), hex(kWidgetSheet));
  closegraph();
}

TEST(Pictures, RandomFiguresFollowTheSeed) {
  // The same seed gives the same picture, another seed another: the table above pins the
  // generator down as much as the arithmetic.
  for (const figures::Figure& f : figures::all()) {
    if (!f.uses_random) continue;
    const std::uint64_t a = figure_hash(f);
    EXPECT_EQ(figure_hash(f), a) << f.routine;
    test::Session s;
    pc::seed_random(kSeed + 1);
    grafica();
    grafica_palette(0, 0);
    clearviewport();
    f.draw();
    EXPECT_NE(fnv1a(s.screen()), a) << f.routine;
    closegraph();
  }
}

}  // namespace

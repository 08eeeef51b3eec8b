// Graphics start-up and the three palettes.
#include <gtest/gtest.h>

#include "drawing/grafica.h"
#include "pc/machine.h"
#include "session.h"

namespace {

using pc::Rgb6;

TEST(Palette, Standard) {
  test::Session s;
  s.open();
  grafica_palette(0, 0);
  const Rgb6 expected[16] = {{0, 0, 0},    {20, 20, 20}, {30, 30, 30}, {42, 42, 42},
                             {63, 63, 63}, {40, 0, 0},   {63, 0, 0},   {0, 40, 0},
                             {0, 63, 0},   {0, 0, 40},   {0, 0, 63},   {40, 40, 0},
                             {63, 63, 0},  {40, 0, 40},  {63, 0, 63},  {48, 48, 48}};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(s.screen().rgb6(i), expected[i]) << i;
    // Each index must also go through the slot of its own number, or the registers checked above
    // would show under other indices.
    EXPECT_EQ(s.screen().slot[i], i);
  }
  EXPECT_EQ(s.screen().rgb8(15), (pc::Rgb8{194, 194, 194})) << "48 * 255 / 63 rounds to 194";
  // 40 * 255 / 63 is 161.9, so this tells rounding from cutting off.
  EXPECT_EQ(s.screen().rgb8(9), (pc::Rgb8{0, 0, 162}));
}

TEST(Palette, GreyRampReplacesEveryIndex) {
  test::Session s;
  s.open();
  grafica_palette(0, 0);
  grafica_palette(0, 4);
  for (int i = 0; i < 16; ++i) {
    // Runs from 3 at index 0 to 63 at index 15, so even the background stops being black.
    const auto v = static_cast<std::uint8_t>(4 * i + 3);
    EXPECT_EQ(s.screen().rgb6(i), (Rgb6{v, v, v})) << i;
  }
}

TEST(Palette, RedGreenRampKeepsIndexZero) {
  test::Session s;
  s.open();
  grafica_palette(0, 0);
  grafica_palette(6, 8);
  // The ramp is red 63 - 4i and green 4i + 3, which would give {63, 3, 0} here; index 0 keeps the
  // black of the standard palette instead.
  EXPECT_EQ(s.screen().rgb6(0), (Rgb6{0, 0, 0}));
  EXPECT_EQ(s.screen().rgb6(1), (Rgb6{59, 7, 0}));
  EXPECT_EQ(s.screen().rgb6(8), (Rgb6{31, 35, 0}));
  EXPECT_EQ(s.screen().rgb6(15), (Rgb6{3, 63, 0}));
}

TEST(Palette, OtherPairsChangeNothing) {
  test::Session s;
  s.open();
  grafica_palette(0, 0);
  // A copy, not a reference, so the later calls cannot alter what they are compared with.
  const auto before = s.screen();
  // Most pairs mix or swap numbers from the pairs used above, so matching on one argument alone
  // would be caught.
  for (auto [a, b] : {std::pair{4, 0}, {0, 8}, {6, 4}, {8, 6}, {-1, 0}}) grafica_palette(a, b);
  EXPECT_EQ(s.screen().reg, before.reg);
  EXPECT_EQ(s.screen().slot, before.slot);
}

TEST(Grafica, FailedStartUpReportsWaitsForAKeyAndEnds) {
  // Two keys are queued so that taking one can be told from taking none or both.
  test::Session s("xy", /*detected=*/false);
  try {
    grafica();
    // Reached only if grafica comes back instead of throwing.
    FAIL() << "grafica returned";
  } catch (const pc::ProgramExit& e) {
    EXPECT_EQ(e.status, 1);
  }
  EXPECT_EQ(s.out.str(), "Graphics error: Graphics hardware not detected\nPress any key to halt:");
  EXPECT_EQ(s.display.keys_left(), 1u) << "exactly one key is consumed";
}

TEST(Grafica, FailedStartUpWithNoKeyToBeHadEndsAtOnce) {
  // No queued keys and no text input: the wait for a key has nothing to take, and the exit must
  // come all the same.
  display::Headless absent("", /*detected=*/false);
  std::ostringstream out;
  pc::Machine m({.displays = {&absent}, .text_input = nullptr, .text_output = &out});
  // Makes m the machine that grafica works on until the end of the test.
  pc::Current current(m);
  EXPECT_THROW(grafica(), pc::ProgramExit);
}

}  // namespace

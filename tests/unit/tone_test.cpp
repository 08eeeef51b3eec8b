// The window's speaker: the square wave, its fades, a change of frequency, and silence.
#ifdef VORTANIQ_HAVE_WINDOW
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "display/window/tone.h"

namespace {

namespace w = display::window;

// Sign changes of a wave, counted between samples `from` and `to`.
int sign_changes(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int n = 0;
  // Zero counts as not positive, so a step from 0 to a positive sample is a change and one from 0
  // to a negative sample is not. The first pair compared is `from` and `from + 1`, which leaves
  // out a change on entering the range.
  for (std::size_t i = from + 1; i < to; ++i) n += (s[i] > 0) != (s[i - 1] > 0);
  return n;
}

TEST(ToneGenerator, FadesInToASquareWaveOfTheFrequency) {
  constexpr int kRate = 48000, kFade = kRate * w::ToneGenerator::kFadeMs / 1000;
  w::ToneGenerator g(kRate);
  g.set(1000);
  std::vector<std::int16_t> s(kRate);
  g.fill(s.data(), kRate);
  EXPECT_FALSE(g.silent());
  EXPECT_LT(std::abs(s[0]), w::ToneGenerator::kAmplitude / 20) << "starts without a click";
  for (int i = 1; i < kFade; ++i)
    EXPECT_GE(std::abs(s[i]), std::abs(s[i - 1])) << "the fade grows, sample " << i;
  for (int i = kFade; i < kRate; ++i) ASSERT_EQ(std::abs(s[i]), w::ToneGenerator::kAmplitude) << i;
  // 1000 Hz: two sign changes a period, a period every 48 samples.
  const int changes = sign_changes(s, kFade, kRate);
  // Two changes make a period, and the count covers only kRate - kFade samples, so it is scaled up
  // to a full second.
  const double hz = changes / 2.0 * kRate / (kRate - kFade);
  EXPECT_NEAR(hz, 1000, 2);
  // A square wave: as long high as low.
  int high = 0;
  // 4800 samples are 100 whole periods of 48, so the split is even wherever in a period the count
  // starts.
  for (int i = kFade; i < kFade + 4800; ++i) high += s[i] > 0;
  EXPECT_EQ(high, 2400);
}

TEST(ToneGenerator, FadesOutAndStaysSilent) {
  constexpr int kRate = 44100, kFade = kRate * w::ToneGenerator::kFadeMs / 1000;
  w::ToneGenerator g(kRate);
  g.set(440);
  std::vector<std::int16_t> s(4000);
  g.fill(s.data(), 1000);
  g.set(0);
  // The same generator overwrites the buffer from its start, so s[0] is the first sample after
  // set(0) and the fade-out is indexed from 0.
  g.fill(s.data(), 4000);
  EXPECT_GT(std::abs(s[0]), w::ToneGenerator::kAmplitude * 9 / 10) << "stops without a click";
  for (int i = 1; i < kFade; ++i) EXPECT_LE(std::abs(s[i]), std::abs(s[i - 1])) << i;
  for (int i = kFade; i < 4000; ++i) ASSERT_EQ(s[i], 0) << i;
  EXPECT_TRUE(g.silent());
}

TEST(ToneGenerator, ChangesFrequencyWithoutAFade) {
  constexpr int kRate = 48000;
  w::ToneGenerator g(kRate);
  g.set(1000);
  std::vector<std::int16_t> s(2 * kRate);
  g.fill(s.data(), kRate);
  g.set(250);
  g.fill(s.data() + kRate, kRate);
  for (int i = kRate; i < 2 * kRate; ++i)
    ASSERT_EQ(std::abs(s[i]), w::ToneGenerator::kAmplitude) << "a dip at sample " << i;
  // One second at 250 Hz has about 500 changes, halved to 250; the tolerance of 1 covers a change
  // or two lost at the ends.
  EXPECT_NEAR(sign_changes(s, kRate, 2 * kRate) / 2.0, 250, 1);
}

TEST(ToneGenerator, InaudibleFrequenciesAndBadRatesAreSilent) {
  w::ToneGenerator g(48000);
  g.set(24000);  // half the rate: cannot be played
  // Filled with ones, so the zeros expected below must have been written by fill.
  std::vector<std::int16_t> s(500, 1);
  g.fill(s.data(), 500);
  EXPECT_EQ(s, std::vector<std::int16_t>(500, 0));
  EXPECT_TRUE(g.silent());
  g.set(-5);
  g.fill(s.data(), 500);
  EXPECT_EQ(s, std::vector<std::int16_t>(500, 0));

  w::ToneGenerator broken(0);
  broken.set(1000);
  broken.fill(s.data(), 500);
  EXPECT_EQ(s, std::vector<std::int16_t>(500, 0));
}

}  // namespace
#endif  // VORTANIQ_HAVE_WINDOW

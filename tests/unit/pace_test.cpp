// The drawing pace on its own: the speeds by name, the cost of each operation at each speed,
// and the pace clock that says when a frame has passed and when it is due.
#include <gtest/gtest.h>

#include <string>

#include "pc/pace.h"

namespace {

using pc::Op;
using pc::Pace;
using pc::Speed;

TEST(Pace, SpeedsGoByTheirNamesAndF9StepsThroughAllThree) {
  for (Speed s : pc::kSpeeds) EXPECT_EQ(pc::parse_speed(pc::speed_name(s)), s);
  EXPECT_STREQ(pc::speed_name(Speed::instant), "instant");
  EXPECT_STREQ(pc::speed_name(Speed::vintage), "vintage");
  EXPECT_STREQ(pc::speed_name(Speed::slow), "slow");
  for (const char* bad : {"", "Slow", "fast", "vintage ", "instan"})
    EXPECT_FALSE(pc::parse_speed(bad)) << '"' << bad << '"';
  EXPECT_EQ(pc::next_speed(Speed::instant), Speed::vintage);
  EXPECT_EQ(pc::next_speed(Speed::vintage), Speed::slow);
  EXPECT_EQ(pc::next_speed(Speed::slow), Speed::instant);
}

TEST(Pace, InstantCostsNothingAndTheOtherSpeedsCostMoreTheSlowerTheyAre) {
  const struct {
    Op op;
    std::uint64_t pixels;
  } ops[] = {{Op::point, 0},   {Op::line, 1},  {Op::line, 300},
             {Op::fill, 5000}, {Op::clear, 0}, {Op::glyph, 0}};
  for (const auto& o : ops) {
    SCOPED_TRACE("op " + std::to_string(static_cast<int>(o.op)) + " of " +
                 std::to_string(o.pixels));
    EXPECT_EQ(pc::cost(Speed::instant, o.op, o.pixels), 0u);
    EXPECT_GT(pc::cost(Speed::vintage, o.op, o.pixels), 0u);
    EXPECT_GE(pc::cost(Speed::slow, o.op, o.pixels), pc::cost(Speed::vintage, o.op, o.pixels));
  }
  // A line costs its start and its length; a longer one costs more at both paced speeds.
  for (Speed s : {Speed::vintage, Speed::slow}) {
    const auto& c = pc::costs(s);
    EXPECT_EQ(pc::cost(s, Op::line, 12), c.line + 12 * c.line_pixel);
    EXPECT_LT(pc::cost(s, Op::line, 2), pc::cost(s, Op::line, 3));
  }
}

TEST(Pace, SlowShowsALineOrAHandfulOfPointsAFrame) {
  const std::uint64_t frame = Pace::kDisplayFrameNs;
  // Lines of the trees' usual length: about one a frame.
  const std::uint64_t line = pc::cost(Speed::slow, Op::line, 10);
  EXPECT_GT(line, frame * 8 / 10);
  EXPECT_LT(line, frame * 12 / 10);
  // Points: three to six a frame.
  const std::uint64_t points = frame / pc::cost(Speed::slow, Op::point);
  EXPECT_GE(points, 3u);
  EXPECT_LE(points, 6u);
}

TEST(Pace, AFrameIsReportedEachTimeTheDrawingPassesTheNextFrameAndIsDueThen) {
  // Frames of 5 ms; vintage points of 2 ms: frames end at the 3rd, 5th, 8th, 10th point.
  Pace pace(Speed::vintage, 5'000'000);
  pace.start(1000);
  std::string seen;
  for (int i = 1; i <= 10; ++i) seen += pace.charge(Op::point) ? 'F' : '.';
  EXPECT_EQ(seen, "..F.F..F.F");
  EXPECT_EQ(pace.frames(), 4u);
  EXPECT_EQ(pace.elapsed_ns(), 20'000'000u);
  EXPECT_EQ(pace.due_ms(), 1020u);

  // An operation that passes several frames is shown once, and the frames go on from its end.
  const std::uint64_t fill = pc::cost(Speed::vintage, Op::fill, 100'000);  // 15 ms
  EXPECT_TRUE(pace.charge(Op::fill, 100'000));
  EXPECT_EQ(pace.frames(), 5u);
  EXPECT_EQ(pace.elapsed_ns(), 20'000'000u + fill);
  EXPECT_FALSE(pace.charge(Op::point));  // 37 ms: the next frame ends at 40
  EXPECT_FALSE(pace.charge(Op::point));  // 39 ms
  EXPECT_TRUE(pace.charge(Op::point));   // 41 ms
}

TEST(Pace, DueTimesRoundUpToWholeMilliseconds) {
  Pace pace(Speed::vintage, 1);
  pace.start(0);
  EXPECT_TRUE(pace.charge(Op::line, 5));  // 2.05 ms
  EXPECT_EQ(pace.due_ms(), 3u);
  EXPECT_TRUE(pace.charge(Op::line, 95));  // 5.0 ms
  EXPECT_EQ(pace.due_ms(), 5u);
}

TEST(Pace, InstantAndSwitchingToItReportNoMoreFrames) {
  Pace pace(Speed::instant);
  pace.start(0);
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(pace.charge(Op::clear));
  EXPECT_EQ(pace.elapsed_ns(), 0u);

  Pace mid(Speed::slow);
  mid.start(0);
  EXPECT_TRUE(mid.charge(Op::line, 100));
  mid.set_speed(Speed::instant);
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(mid.charge(Op::line, 100));
  EXPECT_EQ(mid.frames(), 1u);
}

TEST(Pace, ADrawingThatFellBehindGoesOnFromNowAndARestartBeginsANewOne) {
  Pace pace(Speed::vintage, 1'000'000);
  pace.start(500);
  for (int i = 0; i < 50; ++i) pace.charge(Op::point);  // 100 ms of drawing
  EXPECT_EQ(pace.due_ms(), 600u);
  pace.catch_up(400);  // not behind: nothing moves
  EXPECT_EQ(pace.due_ms(), 600u);
  pace.catch_up(9000);
  EXPECT_EQ(pace.due_ms(), 9000u);
  pace.charge(Op::point);
  EXPECT_EQ(pace.due_ms(), 9002u);

  EXPECT_TRUE(pace.running());
  pace.restart();
  EXPECT_FALSE(pace.running());
  pace.start(20'000);
  EXPECT_EQ(pace.elapsed_ns(), 0u);
  EXPECT_EQ(pace.frames(), 0u);
  EXPECT_EQ(pace.due_ms(), 20'000u);
}

}  // namespace

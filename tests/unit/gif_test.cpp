// The animated GIF writer, read back with giflib: frames are the rectangles that changed, laid
// over the picture before; times are rounded without drift and never under what viewers keep;
// the scale, the loop and the colour table are what the file says.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gif_read.h"
#include "image/gif.h"

namespace {

using image::GifEncoder;
using Picture = std::vector<std::uint8_t>;

// A small picture that no flip or transpose leaves alone: an "F" of 7 x 5, drawn stroke by
// stroke, each stroke in a colour of its own.
constexpr int kW = 7, kH = 5;

std::array<pc::Rgb8, 16> colours() {
  std::array<pc::Rgb8, 16> c;
  for (int i = 0; i < 16; ++i)
    c[i] = {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 7),
            static_cast<std::uint8_t>(i * i)};
  return c;
}

Picture with(Picture p, int x0, int y0, int x1, int y1, std::uint8_t c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) p[y * kW + x] = c;
  return p;
}

// Blank, the upright, the top bar, the middle bar.
std::vector<Picture> strokes() {
  std::vector<Picture> s{Picture(kW * kH, 0)};
  s.push_back(with(s.back(), 1, 0, 1, 4, 15));
  s.push_back(with(s.back(), 2, 0, 5, 0, 10));
  s.push_back(with(s.back(), 2, 2, 3, 2, 12));
  return s;
}

struct Rect {
  int left, top, width, height;
  bool operator==(const Rect&) const = default;
};

Rect rect_of(const test::GifFrame& f) { return {f.left, f.top, f.width, f.height}; }

TEST(GifWriter, EachFrameIsTheRectangleThatChangedLaidOverThePictureBefore) {
  const auto pictures = strokes();
  GifEncoder gif(kW, kH, colours());
  for (std::size_t i = 0; i < pictures.size(); ++i) gif.add(pictures[i], 40 * i);
  const auto bytes = gif.finish(120 + 2000);
  ASSERT_TRUE(gif.ok()) << gif.error();
  EXPECT_EQ(gif.frames(), 4);

  const test::GifMovie movie = test::read_gif(bytes, true);
  ASSERT_EQ(movie.error, "");
  EXPECT_EQ(movie.width, kW);
  EXPECT_EQ(movie.height, kH);
  EXPECT_EQ(movie.loops, 0);  // for ever
  ASSERT_EQ(movie.colors.size(), 32u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(movie.colors[i], colours()[i]) << "colour " << i;

  ASSERT_EQ(movie.frames.size(), 4u);
  const Rect rects[] = {{0, 0, kW, kH}, {1, 0, 1, 5}, {2, 0, 4, 1}, {2, 2, 2, 1}};
  const int delays[] = {4, 4, 4, 200};
  for (int i = 0; i < 4; ++i) {
    const test::GifFrame& f = movie.frames[i];
    SCOPED_TRACE("frame " + std::to_string(i));
    EXPECT_EQ(rect_of(f), rects[i]);
    EXPECT_EQ(f.delay_cs, delays[i]);
    EXPECT_EQ(f.disposal, 1);  // leave in place
    // The first frame is whole; the later ones let the picture show through index 16.
    EXPECT_EQ(f.transparent, i == 0 ? -1 : 16);
    EXPECT_EQ(f.picture, pictures[i]);
    EXPECT_EQ(f.unlit, 0);
  }
}

TEST(GifWriter, TheScaleMakesEachPixelABlockAndEachRectangleLarger) {
  const auto pictures = strokes();
  constexpr int k = 3;
  GifEncoder gif(kW, kH, colours(), k);
  for (std::size_t i = 0; i < pictures.size(); ++i) gif.add(pictures[i], 100 * i);
  const test::GifMovie movie = test::read_gif(gif.finish(300 + 2000), true);
  ASSERT_EQ(movie.error, "");
  EXPECT_EQ(movie.width, kW * k);
  EXPECT_EQ(movie.height, kH * k);
  ASSERT_EQ(movie.frames.size(), 4u);
  EXPECT_EQ(rect_of(movie.frames[2]), (Rect{2 * k, 0, 4 * k, 1 * k}));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(test::unscale(movie.frames[i].picture, kW * k, kH * k, k), pictures[i])
        << "frame " << i;
}

// Times in, delays out. Each picture adds one more stroke unless `same` says it repeats the
// one before.
struct Timing {
  const char* name;
  std::vector<std::uint64_t> ms;  // when each picture shows
  std::vector<bool> same;         // the picture repeats the one before
  std::uint64_t end_ms;
  std::vector<int> delays;  // empty: only the checks that hold for every case
};

TEST(GifWriter, DelaysAddUpToTheTimesGivenAndNoneIsShorterThanViewersKeep) {
  const Timing cases[] = {
      {"a repeated picture lengthens the frame before",
       {0, 40, 80},
       {false, true, false},
       100,
       {8, 2}},
      {"a picture too soon takes the place of the one before",
       {0, 30, 35, 50},
       {false, false, false, false},
       2050,
       {3, 2, 200}},
      {"a drawing at once is the picture alone", {0, 0}, {false, false}, 2000, {200}},
      {"milliseconds round to centiseconds", {0, 44, 96}, {false, false, false}, 196, {4, 6, 10}},
      {"sixty pictures a second do not drift",
       {0, 17, 33, 50, 67, 83, 100, 117, 133, 150},
       {false, false, false, false, false, false, false, false, false, false},
       2150,
       {}},
      {"a hold past the longest delay goes on in empty frames",
       {0},
       {false},
       700000,
       {65535, 4465}},
      {"no piece of a long hold is under two", {0}, {false}, 655360, {65533, 3}},
  };
  for (const Timing& t : cases) {
    SCOPED_TRACE(t.name);
    GifEncoder gif(kW, kH, colours());
    Picture p(kW * kH, 0);
    for (std::size_t i = 0; i < t.ms.size(); ++i) {
      if (i > 0 && !t.same[i]) p[i] = static_cast<std::uint8_t>(1 + i % 15);
      gif.add(p, t.ms[i]);
    }
    const test::GifMovie movie = test::read_gif(gif.finish(t.end_ms));
    ASSERT_EQ(movie.error, "") << gif.error();
    std::vector<int> delays;
    for (const auto& f : movie.frames) delays.push_back(f.delay_cs);
    if (!t.delays.empty()) {
      EXPECT_EQ(delays, t.delays);
    }
    EXPECT_EQ(movie.total_cs(), static_cast<int>((t.end_ms + 5) / 10));
    for (int d : delays) EXPECT_GE(d, 2);
    EXPECT_EQ(movie.picture, p);
  }
}

TEST(GifWriter, BadSizesFramesAndEmptyAnimationsFailWithAReason) {
  const struct {
    int width, height, scale;
    const char* says;
  } bad[] = {{0, 5, 1, "1 to 4096"},
             {7, 4097, 1, "1 to 4096"},
             {7, 5, 0, "scale"},
             {7, 5, 9, "scale"},
             {-7, 5, 1, "1 to 4096"}};
  for (const auto& b : bad) {
    GifEncoder gif(b.width, b.height, colours(), b.scale);
    EXPECT_FALSE(gif.ok());
    EXPECT_NE(gif.error().find(b.says), std::string::npos) << gif.error();
    gif.add(Picture(static_cast<std::size_t>(std::max(b.width * b.height, 0)), 0), 0);
    EXPECT_TRUE(gif.finish(2000).empty());
  }
  {
    GifEncoder gif(kW, kH, colours());
    gif.add(Picture(kW * kH + 1, 0), 0);
    EXPECT_NE(gif.error().find("36 pixels, not 35"), std::string::npos) << gif.error();
    EXPECT_TRUE(gif.finish(2000).empty());
  }
  {
    GifEncoder gif(kW, kH, colours());
    EXPECT_TRUE(gif.finish(2000).empty());
    EXPECT_EQ(gif.error(), "an animation needs a frame");
  }
}

TEST(GifWriter, IndicesKeepTheirLowFourBits) {
  GifEncoder gif(kW, kH, colours());
  Picture p(kW * kH, 0x10);
  p[3] = 0x2F;
  gif.add(p, 0);
  const test::GifMovie movie = test::read_gif(gif.finish(2000));
  ASSERT_EQ(movie.error, "");
  Picture want(kW * kH, 0);
  want[3] = 15;
  EXPECT_EQ(movie.picture, want);
}

}  // namespace

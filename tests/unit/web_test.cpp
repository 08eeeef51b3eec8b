// The web display's own decisions: the frame as canvas pixels, and the page's seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "display/web/web.h"
#include "pc/frame.h"

namespace {

constexpr int kW = pc::Frame::kWidth, kH = pc::Frame::kHeight;

std::vector<std::uint8_t> rgba(const pc::Frame& f) {
  std::vector<std::uint8_t> out(std::size_t{kW} * kH * 4, 0x55);
  display::web::to_rgba(f, out.data());
  return out;
}

// The pixel at (x, y) as 0xRRGGBBAA.
std::uint32_t pixel(const std::vector<std::uint8_t>& px, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 4;
  return std::uint32_t{px[i]} << 24 | std::uint32_t{px[i + 1]} << 16 |
         std::uint32_t{px[i + 2]} << 8 | px[i + 3];
}

std::uint32_t opaque(pc::Rgb8 c) {
  return std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | 0xFFu;
}

// A frame whose sixteen colours are all distinct, and no two channels alike.
pc::Frame distinct_frame() {
  pc::Frame f;
  for (int i = 0; i < 16; ++i)
    f.colors[i] = {static_cast<std::uint8_t>(i * 16 + 1), static_cast<std::uint8_t>(250 - i),
                   static_cast<std::uint8_t>(i % 2 ? 200 + i : i)};
  return f;
}

TEST(WebPixels, EveryIndexShowsItsColourOpaque) {
  pc::Frame f = distinct_frame();
  // An asymmetric fixture: the colour of (x, y) depends on both, so flips and transposes show.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      f.pixels[y * kW + x] = static_cast<std::uint8_t>((x * 3 + y * 7) % 16);
  const auto px = rgba(f);
  for (int y = 0; y < kH; y += 37)
    for (int x = 0; x < kW; x += 13)
      ASSERT_EQ(pixel(px, x, y), opaque(f.colors[(x * 3 + y * 7) % 16])) << x << "," << y;
  EXPECT_EQ(pixel(px, kW - 1, kH - 1), opaque(f.colors[(639 * 3 + 479 * 7) % 16]));
}

TEST(WebPixels, TypingCursorUnderlinesItsCellInTheTextColour) {
  pc::Frame f = distinct_frame();
  f.cursor = {.col = 10, .row = 25, .visible = true};
  const auto px = rgba(f);
  const std::uint32_t text = opaque(f.colors[pc::kTextColor]);
  const std::uint32_t paper = opaque(f.colors[0]);
  ASSERT_NE(text, paper);
  for (int y = 25 * 16 - 1; y <= 26 * 16; ++y)
    for (int x = 10 * 8 - 1; x <= 11 * 8; ++x) {
      const bool underline = (y == 25 * 16 + 13 || y == 25 * 16 + 14) && x >= 80 && x < 88;
      EXPECT_EQ(pixel(px, x, y), underline ? text : paper) << x << "," << y;
    }
}

TEST(WebPixels, HiddenCursorOrOneOffTheGridIsNotDrawn) {
  const struct {
    int col, row;
    bool visible;
  } cases[] = {{10, 25, false}, {-1, 0, true}, {80, 0, true}, {0, 30, true}, {0, -1, true}};
  for (auto [col, row, visible] : cases) {
    pc::Frame f = distinct_frame();
    f.cursor = {.col = col, .row = row, .visible = visible};
    const auto px = rgba(f);
    const std::uint32_t paper = opaque(f.colors[0]);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        ASSERT_EQ(pixel(px, x, y), paper)
            << "cursor " << col << "," << row << " at " << x << "," << y;
  }
}

TEST(WebSeed, DecimalNumbersUpTo32BitsOnly) {
  const struct {
    const char* text;
    std::optional<std::uint32_t> seed;
  } cases[] = {
      {"7", 7u},          {"0", 0u},  {"007", 7u},  {"4294967295", 4294967295u},
      {"4294967296", {}}, {"", {}},   {"-1", {}},   {"+7", {}},
      {"7x", {}},         {" 7", {}}, {"0x10", {}}, {"99999999999999999999", {}},
      {nullptr, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(display::web::parse_seed(c.text), c.seed) << (c.text ? c.text : "(null)");
}

}  // namespace

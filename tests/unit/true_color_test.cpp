// Pixels in true colour: a colour's four bytes in each order, and the frame converted so, for
// the canvas (R, G, B, A bytes) and the window's texture (32-bit values 0xAARRGGBB), typing
// cursor included.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "pc/frame.h"
#include "pc/screen.h"
#include "pc/true_color.h"

namespace {

TEST(TrueColor, StoresAColourInEitherOrder) {
  std::array<std::uint8_t, 4> out{};
  pc::store_pixel(0x80C0FF10u, pc::ByteOrder::rgba, out.data());
  EXPECT_EQ(out, (std::array<std::uint8_t, 4>{0xC0, 0xFF, 0x10, 0x80}));
  pc::store_pixel(0x80C0FF10u, pc::ByteOrder::argb, out.data());
  std::uint32_t value = 0;
  std::memcpy(&value, out.data(), 4);
  EXPECT_EQ(value, 0x80C0FF10u);
}

constexpr int kW = pc::Frame::kWidth, kH = pc::Frame::kHeight;

// The canvas: R, G, B, A bytes.
std::vector<std::uint8_t> rgba(const pc::Frame& f) {
  std::vector<std::uint8_t> out(std::size_t{kW} * kH * 4, 0x55);
  pc::to_true_color(f, pc::ByteOrder::rgba, out.data());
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

TEST(TrueColor, EveryIndexShowsItsColourOpaque) {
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

TEST(TrueColor, TypingCursorUnderlinesItsCellInTheTextColour) {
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

TEST(TrueColor, HiddenCursorOrOneOffTheGridIsNotDrawn) {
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

// The window's texture: 32-bit values 0xAARRGGBB.
TEST(TrueColor, ArgbValuesOfPaletteSlotsRegistersAndCursor) {
  pc::Screen s;
  s.reg[3] = {63, 0, 21};
  s.slot[5] = 3;  // index 5 shows register 3
  s.reg[15] = {48, 48, 48};
  s.slot[15] = 15;
  s.set(7, 2, 5);
  s.set(639, 479, 15);
  pc::Frame f = pc::frame_of(s);
  f.cursor = {2, 1, true};
  std::vector<std::uint32_t> out(640 * 480);
  pc::to_true_color(f, pc::ByteOrder::argb, reinterpret_cast<std::uint8_t*>(out.data()));
  auto at = [&](int x, int y) { return out[y * 640 + x]; };
  EXPECT_EQ(at(7, 2), 0xFFFF0055u);  // 21 of 63 is 85 of 255
  EXPECT_EQ(at(2, 7), 0xFF000000u);
  EXPECT_EQ(at(639, 479), 0xFFC2C2C2u);
  // The cursor: rows 29 and 30 (13 and 14 of text row 1), columns 16 to 23.
  for (int x = 16; x < 24; ++x) {
    EXPECT_EQ(at(x, 29), 0xFFC2C2C2u) << x;
    EXPECT_EQ(at(x, 30), 0xFFC2C2C2u) << x;
    EXPECT_EQ(at(x, 28), 0xFF000000u) << x;
    EXPECT_EQ(at(x, 31), 0xFF000000u) << x;
  }
  EXPECT_EQ(at(15, 29), 0xFF000000u);
  EXPECT_EQ(at(24, 29), 0xFF000000u);

  f.cursor.col = 80;  // outside the 80 columns: not shown
  pc::to_true_color(f, pc::ByteOrder::argb, reinterpret_cast<std::uint8_t*>(out.data()));
  EXPECT_EQ(std::count(out.begin(), out.end(), 0xFFC2C2C2u), 1);
  f.cursor = {2, 1, false};  // not reading: not shown
  pc::to_true_color(f, pc::ByteOrder::argb, reinterpret_cast<std::uint8_t*>(out.data()));
  EXPECT_EQ(std::count(out.begin(), out.end(), 0xFFC2C2C2u), 1);
}

}  // namespace

// The screen of the PC stand-in: 640 x 480 colour indices, 16 palette slots, and the 16
// hardware colour registers the slots point at, each 6-bit red, green and blue.
//
// The screen knows nothing of windows, terminals or files: the machine publishes it, with the
// console's text and cursor, as the frame that displays read (pc/frame.h). `generation` grows with
// every change a display would have to show, so a display can skip presenting an unchanged screen.
#pragma once
#include <array>
#include <cstdint>

namespace pc {

struct Rgb6 {
  std::uint8_t r = 0, g = 0, b = 0;  // 0..63 each
  bool operator==(const Rgb6&) const = default;
};

struct Rgb8 {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

// A 6-bit register value v shown on an 8-bit channel: round(v * 255 / 63).
constexpr std::uint8_t to8(std::uint8_t v) {
  return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}

struct Screen {
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  std::array<std::uint8_t, kWidth * kHeight> pixels{};  // row-major colour indices 0..15
  std::array<std::uint8_t, 16> slot{};                  // colour index -> register 0..15
  std::array<Rgb6, 16> reg{};                           // hardware colour registers
  std::uint64_t generation = 0;

  static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < kWidth && y < kHeight; }
  std::uint8_t at(int x, int y) const { return pixels[y * kWidth + x]; }  // inside() only
  void set(int x, int y, std::uint8_t c) { pixels[y * kWidth + x] = c; }  // inside() only
  void touch() { ++generation; }

  // What colour index i shows: its slot's register, at 6 and at 8 bits per channel.
  Rgb6 rgb6(int i) const { return reg[slot[i & 15]]; }
  Rgb8 rgb8(int i) const {
    const Rgb6 c = rgb6(i);
    return {to8(c.r), to8(c.g), to8(c.b)};
  }
  std::array<Rgb8, 16> colors() const {
    std::array<Rgb8, 16> out;
    for (int i = 0; i < 16; ++i) out[i] = rgb8(i);
    return out;
  }
};

}  // namespace pc

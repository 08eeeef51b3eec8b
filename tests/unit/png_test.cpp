// The PNG writer: the screen through its palette, the scale, parts of any width, the text
// chunks, what it refuses, the file it writes, and pictures in true colour. PNG files are read
// back with libpng.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "image/png.h"
#include "pc/frame.h"
#include "png_read.h"
#include "temp_dir.h"

namespace {

using test::decode;
using test::Decoded;
using test::encode;
using test::first_difference;
using test::shown;
using testfs::slurp;
using testfs::TempDir;

// An "F" of 5 x 7 in colour 12 on colour 9, at (600, 470) so that it crosses no edge but sits
// near two; a pixel of every colour along row 0; slots and registers scrambled so that a
// writer that shows the slot, or the register of the same number, gets the colours wrong.
pc::Screen fixture_screen() {
  pc::Screen s;
  for (int i = 0; i < 16; ++i) {
    // 7 and 16 share no factor, so the slots are a permutation, and no index keeps its own number:
    // 0 gets slot 3, 1 gets 10, 2 gets 1.
    s.slot[i] = static_cast<std::uint8_t>((i * 7 + 3) % 16);
    // The channels stay within six bits: red runs from 1 to 61, green from 63 down to 33.
    s.reg[i] = {static_cast<std::uint8_t>(4 * i + 1), static_cast<std::uint8_t>(63 - 2 * i),
                static_cast<std::uint8_t>((i * 11) % 64)};
  }
  for (int y = 470; y < 479; ++y)
    for (int x = 600; x < 607; ++x) s.set(x, y, 9);
  const char* f[7] = {"#####", "#....", "#....", "####.", "#....", "#....", "#...."};
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 5; ++c)
      if (f[r][c] == '#') s.set(601 + c, 471 + r, 12);
  for (int i = 0; i < 16; ++i) s.set(3 * i + 1, 0, static_cast<std::uint8_t>(i));
  s.set(639, 479, 7);
  return s;
}

TEST(PngWriter, DecodesToTheScreenThroughItsPalette) {
  const pc::Screen s = fixture_screen();
  const Decoded d = decode(encode(s, {}));
  EXPECT_EQ(d.width, 640u);
  EXPECT_EQ(d.height, 480u);
  EXPECT_EQ(d.color_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(d.bit_depth, 4);
  ASSERT_EQ(d.pixels.size(), s.pixels.size());
  EXPECT_EQ(first_difference(d, s, 1), -1);
  ASSERT_EQ(d.palette.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(d.palette[i], shown(s, i)) << "index " << i;
}

TEST(PngWriter, RoundsSixBitChannels) {
  pc::Screen s;
  s.reg[0] = {0, 1, 32};
  s.reg[1] = {62, 63, 31};
  // Slot 0 is left as constructed, so the check on palette[0] holds only if it names register 0.
  s.slot[1] = 1;
  const Decoded d = decode(encode(s, {}));
  ASSERT_EQ(d.palette.size(), 16u);
  // 1 * 255 / 63 = 4.05, 32 * 255 / 63 = 129.5, 31 * 255 / 63 = 125.5, 62 * 255 / 63 = 250.95
  EXPECT_EQ(d.palette[0], (pc::Rgb8{0, 4, 130}));
  // The middle values round in opposite directions: 32 gives 129.52, so 130, and 31 gives 125.48,
  // so 125. Cutting off the fraction would give 129, and 250 for 62.
  EXPECT_EQ(d.palette[1], (pc::Rgb8{251, 255, 125}));
}

class PngScale : public ::testing::TestWithParam<int> {};

TEST_P(PngScale, EachPixelBecomesASquare) {
  const int k = GetParam();
  const pc::Screen s = fixture_screen();
  const Decoded d = decode(encode(s, {k, {}}));
  EXPECT_EQ(d.width, 640u * k);
  EXPECT_EQ(d.height, 480u * k);
  ASSERT_EQ(d.pixels.size(), static_cast<std::size_t>(d.width) * d.height);
  EXPECT_EQ(first_difference(d, s, k), -1);
}

// Range leaves out its end, so the + 1 brings in kMaxScale itself.
INSTANTIATE_TEST_SUITE_P(Factors, PngScale, ::testing::Range(1, image::kMaxScale + 1));

// A part of a picture, as the terminal sends one: widths odd and even, rows of a longer stride.
TEST(PngWriter, IndexedPartsOfAnyWidth) {
  std::vector<std::uint8_t> source(7 * 4);
  // Modulo 16, neighbours in a row differ by 5 and in a column by 3, so a read one column or row
  // off shows.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 5 % 16);
  std::array<pc::Rgb8, 16> colors{};
  for (int i = 0; i < 16; ++i) colors[i] = {static_cast<std::uint8_t>(i * 16), 0, 0};
  for (const int w : {1, 2, 5, 6}) {
    std::vector<std::uint8_t> bytes;
    // The part starts at column 1 and takes 3 of the 4 rows, 7 bytes apart. At w = 5, pixel (2, 1)
    // must be source[10], which is 50 % 16 = 2.
    ASSERT_TRUE(image::encode_indexed_png(source.data() + 1, w, 3, 7, colors, &bytes)) << w;
    const Decoded d = decode(bytes);
    ASSERT_EQ(d.width, static_cast<png_uint_32>(w));
    ASSERT_EQ(d.height, 3u);
    ASSERT_EQ(d.pixels.size(), static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < w; ++x)
        EXPECT_EQ(d.pixels[static_cast<std::size_t>(y) * w + x], source[y * 7 + 1 + x])
            << "width " << w << " at (" << x << ", " << y << ")";
  }
}

// Whole pairs are compared in sequence, so a reordered or dropped entry fails, as does losing the
// empty text or the non-ASCII letter.
TEST(PngWriter, CarriesTheTextInOrder) {
  const image::PngOptions options{1,
                                  {{"Title", "Koch Curve"},
                                   {"Figure", "17"},
                                   {"Comment", "a & b"},
                                   {"Author", "Benoît"},
                                   {"Empty", ""}}};
  const Decoded d = decode(encode(fixture_screen(), options));
  EXPECT_EQ(d.text, options.text);
}

struct BadPng {
  const char* what;
  image::PngOptions options;
};

// googletest finds this by argument-dependent lookup, so it has to stay in BadPng's namespace; it
// names the case in a failure.
void PrintTo(const BadPng& c, std::ostream* os) { *os << c.what; }

class PngRejects : public ::testing::TestWithParam<BadPng> {};

TEST_P(PngRejects, WithAReasonAndNoBytes) {
  // Filled beforehand, so that the empty check proves a refusal clears the output.
  std::vector<std::uint8_t> bytes = {1, 2, 3};
  std::string error;
  EXPECT_FALSE(
      image::encode_png(pc::frame_of(fixture_screen()), GetParam().options, &bytes, &error));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(error.empty());
}

// Each case breaks one rule. PNG keywords have 1 to 79 characters, so 80 is one too many. The text
// with a NUL needs the explicit length 3, or the string would end after the a.
INSTANTIATE_TEST_SUITE_P(
    Options, PngRejects,
    ::testing::Values(BadPng{"scale 0", {0, {}}}, BadPng{"scale 9", {9, {}}},
                      BadPng{"empty keyword", {1, {{"", "x"}}}},
                      BadPng{"80-character keyword", {1, {{std::string(80, 'k'), "x"}}}},
                      BadPng{"keyword with a leading blank", {1, {{" Title", "x"}}}},
                      BadPng{"keyword with a control character", {1, {{"Ti\ttle", "x"}}}},
                      BadPng{"text with a NUL", {1, {{"Title", std::string("a\0b", 3)}}}}));

TEST(FileWriter, WritesThePngOfTheScreen) {
  TempDir dir;
  const pc::Screen s = fixture_screen();
  std::string error;
  ASSERT_TRUE(image::write_png(pc::frame_of(s), (dir.path / "f.png").string(), {}, &error))
      << error;
  const std::string bytes = slurp(dir.path / "f.png");
  // Needs the encoder to give the same bytes each time for the same screen.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), encode(s, {}));
}

TEST(PngWriter, RgbaReadsBackAsItsPixelsAndText) {
  std::vector<std::uint32_t> argb(5 * 3);
  // Alpha rises by 17 a pixel and the colour by 0x102030, which at i = 14 is 0xE1C2A0 and so never
  // spills into the alpha byte.
  for (std::size_t i = 0; i < argb.size(); ++i)
    argb[i] = static_cast<std::uint32_t>(i * 17) << 24 | 0x102030u * static_cast<std::uint32_t>(i);
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(image::encode_rgba_png(5, 3, argb, {{"Title", "Icon"}}, &bytes, &error)) << error;
  const Decoded d = decode(bytes);
  ASSERT_EQ(d.width, 5u);
  ASSERT_EQ(d.height, 3u);
  EXPECT_EQ(d.color_type, PNG_COLOR_TYPE_RGB_ALPHA);
  ASSERT_EQ(d.channels, 4);
  ASSERT_EQ(d.pixels.size(), argb.size() * 4);
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const std::uint32_t p = argb[i];
    // ARGB words become R, G, B, A bytes: pixel 3 is 0x33306090 and reads back as 48, 96, 144, 51,
    // its colour not multiplied by its alpha.
    const std::vector<std::uint8_t> want = {
        static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
        static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 24)};
    EXPECT_EQ(std::vector<std::uint8_t>(d.pixels.begin() + 4 * i, d.pixels.begin() + 4 * i + 4),
              want)
        << "pixel " << i;
  }
  const std::vector<std::pair<std::string, std::string>> text = {{"Title", "Icon"}};
  EXPECT_EQ(d.text, text);

  bytes = {1, 2, 3};
  // 4 x 3 needs 12 pixels where argb has 15.
  EXPECT_FALSE(image::encode_rgba_png(4, 3, argb, {}, &bytes, &error));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(image::encode_rgba_png(5, 3, argb, {{"", "x"}}, &bytes, &error));
  // No pixels is the right count for 0 x 0, so the refusal must come from the size itself.
  EXPECT_FALSE(image::encode_rgba_png(0, 0, {}, {}, &bytes, &error));
}

}  // namespace

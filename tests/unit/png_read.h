// Reading a PNG back with libpng, for the tests of the PNG writer and of the export: the
// picture's size, type and palette, one byte per pixel and channel whatever the bit depth, and
// its text chunks. Also the screen's own colours and pixels, computed apart from the writers,
// to hold a decoded picture against.
#pragma once
#include <png.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "image/png.h"
#include "pc/screen.h"

namespace test {

// What libpng reads from a PNG file, one byte per pixel and channel whatever the bit depth.
struct Decoded {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, color_type = 0, channels = 1;
  std::vector<pc::Rgb8> palette;
  std::vector<std::uint8_t> pixels;
  std::vector<std::pair<std::string, std::string>> text;
  char error[200] = {};
};

// The PNG's picture; a file libpng cannot read fails the test that reads it (the reason in
// `error`).
Decoded decode(const std::vector<std::uint8_t>& bytes);

// The screen as the PNG writer encodes it (a failure fails the test).
std::vector<std::uint8_t> encode(const pc::Screen& screen, const image::PngOptions& options);

// The colour that index i shows on the screen: its slot's register, each 6-bit channel on 8
// bits rounded to nearest.
pc::Rgb8 shown(const pc::Screen& s, int i);

// Index of the first pixel where the decoded picture at scale k differs from the screen, or -1.
long first_difference(const Decoded& d, const pc::Screen& s, int k);

}  // namespace test

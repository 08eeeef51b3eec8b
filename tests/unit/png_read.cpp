/*
 * Decodes PNG bytes held in memory with libpng, and derives from a screen the colours and pixels
 * to hold them against. decode hands one Source to decode_into; libpng passes it back to the read
 * callback, which advances its position, and to the error callback, which stores the reason and
 * jumps back to setjmp. A failed decode still returns whatever was filled in before the error.
 */
#include "png_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "pc/frame.h"

namespace test {
namespace {

struct Source {
  const std::vector<std::uint8_t>* bytes;
  std::size_t pos;
  Decoded* out;
};

void read_bytes(png_structp png, png_bytep to, png_size_t n) {
  auto* s = static_cast<Source*>(png_get_io_ptr(png));
  // pos never passes the size, so the subtraction cannot wrap, as pos + n could. png_error does
  // not return, so the copy runs only when n bytes are left.
  if (n > s->bytes->size() - s->pos) png_error(png, "the file ends early");
  std::memcpy(to, s->bytes->data() + s->pos, n);
  s->pos += n;
}

void on_error(png_structp png, png_const_charp message) {
  auto* s = static_cast<Source*>(png_get_error_ptr(png));
  std::snprintf(s->out->error, sizeof s->out->error, "%s", message);
  // libpng requires that an error handler not return; the message is copied first, cut to 199
  // characters if longer.
  png_longjmp(png, 1);
}

// libpng leaves by longjmp on an error: everything that has a destructor lives in the caller.
bool decode_into(Source* src) {
  Decoded& d = *src->out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, src, on_error, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    // Reached by a failed creation or by the jump. png and info do not change after setjmp, so
    // their values still hold.
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, src, read_bytes);
  png_read_info(png, info);
  d.width = png_get_image_width(png, info);
  d.height = png_get_image_height(png, info);
  d.bit_depth = png_get_bit_depth(png, info);
  d.color_type = png_get_color_type(png, info);
  png_colorp plte = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &plte, &entries) != 0)
    for (int i = 0; i < entries; ++i)
      d.palette.push_back({plte[i].red, plte[i].green, plte[i].blue});
  png_set_packing(png);  // 4-bit indices to one byte each
  // Must follow png_set_packing and precede the row size: 640 four-bit pixels then count as 640
  // bytes a row, not 320.
  png_read_update_info(png, info);
  d.channels = png_get_channels(png, info);
  const std::size_t row = png_get_rowbytes(png, info);
  d.pixels.resize(row * d.height);
  for (png_uint_32 y = 0; y < d.height; ++y) png_read_row(png, &d.pixels[y * row], nullptr);
  png_read_end(png, info);
  png_textp text = nullptr;
  const int n = png_get_text(png, info, &text, nullptr);
  for (int i = 0; i < n; ++i) d.text.emplace_back(text[i].key, text[i].text);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// A 6-bit channel on 8 bits, rounded to nearest, computed apart from the code under test.
std::uint8_t eight(int v) { return static_cast<std::uint8_t>(std::lround(v * 255.0 / 63.0)); }

}  // namespace

Decoded decode(const std::vector<std::uint8_t>& bytes) {
  Decoded d;
  Source src{&bytes, 0, &d};
  const bool ok = decode_into(&src);
  EXPECT_TRUE(ok) << "libpng: " << d.error;
  return d;
}

std::vector<std::uint8_t> encode(const pc::Screen& screen, const image::PngOptions& options) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(image::encode_png(pc::frame_of(screen), options, &bytes, &error)) << error;
  return bytes;
}

pc::Rgb8 shown(const pc::Screen& s, int i) {
  const pc::Rgb6 c = s.reg[s.slot[i]];
  return {eight(c.r), eight(c.g), eight(c.b)};
}

// Takes one byte a pixel and a picture no larger than k times the screen: at k = 3, decoded column
// 7 is compared with screen column 2.
long first_difference(const Decoded& d, const pc::Screen& s, int k) {
  for (png_uint_32 y = 0; y < d.height; ++y)
    for (png_uint_32 x = 0; x < d.width; ++x)
      if (d.pixels[y * d.width + x] != s.at(static_cast<int>(x) / k, static_cast<int>(y) / k))
        return static_cast<long>(y * d.width + x);
  return -1;
}

}  // namespace test

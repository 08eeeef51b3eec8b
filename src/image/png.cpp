#include "image/png.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <new>

#include "image/file.h"
#include "pc/true_color.h"

namespace image {
namespace {

// A tEXt keyword: 1..79 printable Latin-1 characters, no space at either end, no two spaces
// in a row (what PNG readers accept).
bool valid_keyword(const std::string& k) {
  if (k.empty() || k.size() > 79 || k.front() == ' ' || k.back() == ' ') return false;
  for (std::size_t i = 0; i < k.size(); ++i) {
    const auto c = static_cast<unsigned char>(k[i]);
    if (c < 32 || (c > 126 && c < 161)) return false;
    if (c == ' ' && i > 0 && k[i - 1] == ' ') return false;
  }
  return true;
}

bool ascii(const std::string& s) {
  for (char ch : s)
    if (static_cast<unsigned char>(ch) >= 128) return false;
  return true;
}

void fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
}

// What the libpng callbacks share with the encoder. Only trivial members: libpng reports its
// errors by longjmp, which must not skip a destructor.
struct Sink {
  std::vector<std::uint8_t>* out;
  char message[200];
};

void on_write(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  try {
    sink->out->insert(sink->out->end(), data, data + size);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

void on_error(png_structp png, png_const_charp message) {
  auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// The libpng part, with every buffer prepared by the caller so that a longjmp out of libpng
// skips no destructor. `row` has room for one packed output row and then one row of a byte a
// pixel; `text` the chunks. The image is w x h colour indices, each written as scale x scale
// pixels.
bool encode(const std::uint8_t* indices, int w, int h, int stride, int scale, png_colorp palette,
            png_textp text, int ntext, png_bytep row, Sink* sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, on_error, on_warning);
  if (!png) {
    std::snprintf(sink->message, sizeof sink->message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (!sink->message[0]) std::snprintf(sink->message, sizeof sink->message, "out of memory");
    return false;
  }
  const png_uint_32 width = static_cast<png_uint_32>(w * scale);
  const png_uint_32 height = static_cast<png_uint_32>(h * scale);
  png_set_write_fn(png, sink, on_write, nullptr);
  png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 16);
  if (ntext > 0) png_set_text(png, info, text, ntext);
  // Measured on the eighteen figures: the screen's long runs of one colour make run-length
  // matching (Z_RLE) about three times as fast as zlib's default search, for files about 7%
  // larger at 1x. A scaled picture repeats every row `scale` times, and the UP filter turns
  // each repeat into a row of zeros: smaller and faster than no filter there. Unscaled rows
  // have little in common with the row above, and compress best unfiltered.
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, scale > 1 ? PNG_FILTER_UP : PNG_FILTER_NONE);
  png_write_info(png, info);
  png_bytep wide = row + (width + 1) / 2;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = indices + static_cast<std::size_t>(y) * stride;
    const std::uint8_t* px = src;
    if (scale > 1) {
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < scale; ++k) wide[x * scale + k] = src[x];
      px = wide;
    }
    // Two pixels a byte, the left one in the high nibble; an odd last pixel alone.
    for (png_uint_32 i = 0; i < width / 2; ++i)
      row[i] = static_cast<png_byte>((px[2 * i] & 15) << 4 | (px[2 * i + 1] & 15));
    if (width % 2) row[width / 2] = static_cast<png_byte>((px[width - 1] & 15) << 4);
    for (int k = 0; k < scale; ++k) png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The text chunks for libpng, pointing into `facts`; false with the reason for a bad keyword
// or a NUL in a text.
bool text_chunks(const std::vector<std::pair<std::string, std::string>>& facts,
                 std::vector<png_text>* text, std::string* error) {
  text->assign(facts.size(), png_text{});
  for (std::size_t i = 0; i < facts.size(); ++i) {
    const auto& [key, value] = facts[i];
    if (!valid_keyword(key)) {
      fail(error, "not a PNG text keyword: \"" + key + "\"");
      return false;
    }
    if (value.find('\0') != std::string::npos) {
      fail(error, "the text of \"" + key + "\" holds a NUL character");
      return false;
    }
    png_text& t = (*text)[i];
    // Plain ASCII goes in tEXt, anything else in iTXt, which is UTF-8.
    t.compression = ascii(value) ? PNG_TEXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_NONE;
    t.key = const_cast<char*>(key.c_str());
    t.text = const_cast<char*>(value.c_str());
    t.text_length = value.size();
  }
  return true;
}

// The libpng part of an RGBA picture, `rows` holding it packed as R, G, B, A bytes.
bool encode_rgba(int width, int height, png_bytepp rows, png_textp text, int ntext, Sink* sink) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, on_error, on_warning);
  if (!png) {
    std::snprintf(sink->message, sizeof sink->message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (!sink->message[0]) std::snprintf(sink->message, sizeof sink->message, "out of memory");
    return false;
  }
  png_set_write_fn(png, sink, on_write, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (ntext > 0) png_set_text(png, info, text, ntext);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool encode_png(const pc::Frame& frame, const PngOptions& options, std::vector<std::uint8_t>* out,
                std::string* error) {
  out->clear();
  if (options.scale < 1 || options.scale > kMaxScale) {
    fail(error, "the scale must be 1 to " + std::to_string(kMaxScale) + ", not " +
                    std::to_string(options.scale));
    return false;
  }
  std::vector<png_text> text;
  if (!text_chunks(options.text, &text, error)) return false;
  std::array<png_color, 16> palette;
  for (int i = 0; i < 16; ++i) {
    const pc::Rgb8 c = frame.colors[i];
    palette[i] = {c.r, c.g, c.b};
  }
  const std::size_t width = std::size_t{pc::Frame::kWidth} * options.scale;
  std::vector<png_byte> row((width + 1) / 2 + width);
  Sink sink{out, {}};
  if (!encode(frame.pixels.data(), pc::Frame::kWidth, pc::Frame::kHeight, pc::Frame::kWidth,
              options.scale, palette.data(), text.data(), static_cast<int>(text.size()), row.data(),
              &sink)) {
    out->clear();
    fail(error, std::string("PNG encoding failed: ") + sink.message);
    return false;
  }
  return true;
}

bool encode_indexed_png(const std::uint8_t* indices, int w, int h, int stride,
                        const std::array<pc::Rgb8, 16>& colors, std::vector<std::uint8_t>* out) {
  out->clear();
  if (w < 1 || h < 1 || w > 65535 || h > 65535 || stride < w) return false;
  std::array<png_color, 16> palette;
  for (int i = 0; i < 16; ++i) palette[i] = {colors[i].r, colors[i].g, colors[i].b};
  std::vector<png_byte> row((static_cast<std::size_t>(w) + 1) / 2 + static_cast<std::size_t>(w));
  Sink sink{out, {}};
  if (!encode(indices, w, h, stride, 1, palette.data(), nullptr, 0, row.data(), &sink)) {
    out->clear();
    return false;
  }
  return true;
}

bool write_png(const pc::Frame& frame, const std::string& path, const PngOptions& options,
               std::string* error) {
  std::vector<std::uint8_t> bytes;
  return encode_png(frame, options, &bytes, error) &&
         write_file(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, error);
}

bool encode_rgba_png(int width, int height, std::span<const std::uint32_t> argb,
                     const std::vector<std::pair<std::string, std::string>>& facts,
                     std::vector<std::uint8_t>* out, std::string* error) {
  out->clear();
  if (width < 1 || height < 1 || argb.size() != static_cast<std::size_t>(width) * height) {
    fail(error, "not a picture of " + std::to_string(width) + " x " + std::to_string(height));
    return false;
  }
  std::vector<png_text> text;
  if (!text_chunks(facts, &text, error)) return false;
  std::vector<png_byte> bytes(argb.size() * 4);
  for (std::size_t i = 0; i < argb.size(); ++i)
    pc::store_pixel(argb[i], pc::ByteOrder::rgba, bytes.data() + 4 * i);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[y] = bytes.data() + std::size_t{4} * width * y;
  Sink sink{out, {}};
  if (!encode_rgba(width, height, rows.data(), text.data(), static_cast<int>(text.size()), &sink)) {
    out->clear();
    fail(error, std::string("PNG encoding failed: ") + sink.message);
    return false;
  }
  return true;
}

bool write_rgba_png(int width, int height, std::span<const std::uint32_t> argb,
                    const std::vector<std::pair<std::string, std::string>>& facts,
                    const std::string& path, std::string* error) {
  std::vector<std::uint8_t> bytes;
  return encode_rgba_png(width, height, argb, facts, &bytes, error) &&
         write_file(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, error);
}

}  // namespace image

#include "image/png.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <span>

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

// One way of compressing the picture's rows: the zlib strategy and, for zlib's full search, how
// long a chain of earlier places it follows at most; and whether a row the same as the one
// above goes UP-filtered (a row of zeros) rather than as it is.
struct Trial {
  int strategy;
  int max_chain;  // 0: zlib's own for level 9
  bool repeats_up;
};

// The trials that matter, measured on the eighteen figures against optipng -o7 held to our
// colour type and palette (bench/png_sizes.sh). Unscaled, the rows compress best unfiltered:
// with zlib's full search mostly, with run-length matching (Z_RLE) where the picture is
// scattered points. A scaled picture repeats every row `scale` times: UP-filtered, each repeat
// is a row of zeros, which the full search matches at distance one at once. The full search at
// level 9 follows chains of up to 4096 earlier places, most of them in the background: cut to
// 256 unscaled, the files are about 5% larger in a fifth of the time; cut to 2048 at 2x, about
// 1% larger in two thirds. At larger scales more zeros stand between a row and the next new
// one, and a cut chain costs more: 3% at 4x, 13% at 8x. Run-length matching finds nothing but
// byte runs: at an odd scale a screen pixel is not a whole number of bytes, so where the colour
// changes from pixel to pixel its bytes do not repeat, and a picture at 7x comes out larger
// than at 8x; nor does it match a row against an earlier one.
constexpr Trial kUnscaledTrials[] = {{Z_FILTERED, 256, false}, {Z_RLE, 0, false}};
constexpr Trial kDoubledTrials[] = {{Z_FILTERED, 2048, true}};
constexpr Trial kScaledTrials[] = {{Z_FILTERED, 0, true}};

std::span<const Trial> trials_for(int scale) {
  if (scale == 1) return kUnscaledTrials;
  if (scale == 2) return kDoubledTrials;
  return kScaledTrials;
}

// The terminal's images, encoded while the user waits: run-length matching alone, several
// times as fast as the full search.
constexpr Trial kQuickTrial = {Z_RLE, 0, false};

void put_u32(std::vector<std::uint8_t>* out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out->push_back(static_cast<std::uint8_t>(v >> shift));
}

// A chunk of the given type whose data are the parts one after another.
void put_chunk(std::vector<std::uint8_t>* out, const char* type,
               std::initializer_list<std::span<const std::uint8_t>> parts) {
  std::size_t length = 0;
  for (const auto& part : parts) length += part.size();
  put_u32(out, static_cast<std::uint32_t>(length));
  const std::size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  for (const auto& part : parts) out->insert(out->end(), part.begin(), part.end());
  uLong crc = crc32(0, nullptr, 0);
  crc = crc32(crc, out->data() + start, static_cast<uInt>(out->size() - start));
  put_u32(out, static_cast<std::uint32_t>(crc));
}

std::span<const std::uint8_t> bytes_of(const char* s, std::size_t n) {
  return {reinterpret_cast<const std::uint8_t*>(s), n};
}

// The zlib stream of one trial, fed row by row.
class Deflater {
 public:
  // `size` is how many bytes the stream will hold: a window longer than that finds nothing
  // more, and costs the setting up of its tables on every small picture.
  Deflater(const Trial& trial, std::size_t size) : trial_(trial) {
    int window_bits = 9;
    while (window_bits < 15 && (std::size_t{1} << window_bits) < size) ++window_bits;
    ok_ = deflateInit2(&z_, Z_BEST_COMPRESSION, Z_DEFLATED, window_bits, 8, trial.strategy) == Z_OK;
    // Level 9's own lengths (good 32, lazy and nice 258) with a shorter chain.
    if (ok_ && trial.max_chain > 0) ok_ = deflateTune(&z_, 32, 258, 258, trial.max_chain) == Z_OK;
  }
  ~Deflater() { deflateEnd(&z_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  const Trial& trial() const { return trial_; }
  // Compresses n more bytes, and ends the stream when `last`; false when zlib fails.
  bool add(const std::uint8_t* p, std::size_t n, bool last) {
    if (!ok_) return false;
    z_.next_in = const_cast<Bytef*>(p);
    z_.avail_in = static_cast<uInt>(n);
    for (;;) {
      std::array<std::uint8_t, 1 << 14> chunk;
      z_.next_out = chunk.data();
      z_.avail_out = chunk.size();
      const int r = deflate(&z_, last ? Z_FINISH : Z_NO_FLUSH);
      if (r == Z_STREAM_ERROR) return ok_ = false;
      bytes.insert(bytes.end(), chunk.data(), z_.next_out);
      if (last ? r == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out > 0) return true;
    }
  }

  std::vector<std::uint8_t> bytes;  // the stream so far

 private:
  Trial trial_;
  z_stream z_{};
  bool ok_ = false;
};

// The image's rows, each filter byte and packed row, into every trial's stream. The image is
// w x h colour indices (`stride` bytes from one row to the next), each written as
// scale x scale pixels. False when zlib fails.
bool deflate_rows(const std::uint8_t* indices, int w, int h, int stride, int scale,
                  std::span<Deflater*> deflaters) {
  const std::size_t width = static_cast<std::size_t>(w) * scale;
  const std::size_t packed = (width + 1) / 2;
  // Each row as it is (filter 0, none) and as a repeat of the row above (filter 2, up: zeros).
  std::vector<std::uint8_t> row(1 + packed, 0), repeat(1 + packed, 0), above(packed, 0);
  std::vector<std::uint8_t> wide(width);
  repeat[0] = 2;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = indices + static_cast<std::size_t>(y) * stride;
    const std::uint8_t* px = src;
    if (scale > 1) {
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < scale; ++k) wide[static_cast<std::size_t>(x) * scale + k] = src[x];
      px = wide.data();
    }
    // Two pixels a byte, the left one in the high nibble; an odd last pixel alone.
    std::uint8_t* out = row.data() + 1;
    for (std::size_t i = 0; i < width / 2; ++i)
      out[i] = static_cast<std::uint8_t>((px[2 * i] & 15) << 4 | (px[2 * i + 1] & 15));
    if (width % 2) out[width / 2] = static_cast<std::uint8_t>((px[width - 1] & 15) << 4);
    const bool same = y > 0 && std::memcmp(out, above.data(), packed) == 0;
    std::memcpy(above.data(), out, packed);
    for (int k = 0; k < scale; ++k) {
      const bool last = y == h - 1 && k == scale - 1;
      for (Deflater* d : deflaters) {
        const bool up = d->trial().repeats_up && (k > 0 || same);
        if (!d->add(up ? repeat.data() : row.data(), 1 + packed, last)) return false;
      }
    }
  }
  return true;
}

// The indexed PNG of w x h colour indices, each as scale x scale pixels, with the 16 colours
// and the text chunks: the smallest of the trials' encodings. False when zlib fails.
bool encode_indexed(const std::uint8_t* indices, int w, int h, int stride, int scale,
                    const std::array<pc::Rgb8, 16>& colors, std::span<const png_text> text,
                    std::span<const Trial> trials, std::vector<std::uint8_t>* out) {
  std::vector<std::unique_ptr<Deflater>> owned;
  std::vector<Deflater*> deflaters;
  for (const Trial& t : trials) {
    owned.push_back(std::make_unique<Deflater>(
        t,
        static_cast<std::size_t>(h) * scale * (1 + (static_cast<std::size_t>(w) * scale + 1) / 2)));
    deflaters.push_back(owned.back().get());
  }
  if (!deflate_rows(indices, w, h, stride, scale, deflaters)) return false;
  const Deflater* best = deflaters.front();
  for (const Deflater* d : deflaters)
    if (d->bytes.size() < best->bytes.size()) best = d;

  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out->assign(std::begin(kSignature), std::end(kSignature));
  std::vector<std::uint8_t> header;
  put_u32(&header, static_cast<std::uint32_t>(w * scale));
  put_u32(&header, static_cast<std::uint32_t>(h * scale));
  // 4 bits a pixel, palette colour; deflate, the PNG filters, no interlace.
  header.insert(header.end(), {4, 3, 0, 0, 0});
  put_chunk(out, "IHDR", {header});
  std::array<std::uint8_t, 48> palette;
  for (int i = 0; i < 16; ++i) {
    palette[3 * i] = colors[i].r;
    palette[3 * i + 1] = colors[i].g;
    palette[3 * i + 2] = colors[i].b;
  }
  put_chunk(out, "PLTE", {palette});
  static constexpr std::uint8_t kNul[] = {0};
  // iTXt: no compression, and neither a language nor a translated keyword.
  static constexpr std::uint8_t kItxtFields[] = {0, 0, 0, 0, 0};
  for (const png_text& t : text) {
    const auto key = bytes_of(t.key, std::strlen(t.key));
    const auto value = bytes_of(t.text, t.text_length);
    if (t.compression == PNG_TEXT_COMPRESSION_NONE)
      put_chunk(out, "tEXt", {key, kNul, value});
    else
      put_chunk(out, "iTXt", {key, kItxtFields, value});
  }
  put_chunk(out, "IDAT", {best->bytes});
  put_chunk(out, "IEND", {});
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
  try {
    if (encode_indexed(frame.pixels.data(), pc::Frame::kWidth, pc::Frame::kHeight,
                       pc::Frame::kWidth, options.scale, frame.colors, text,
                       trials_for(options.scale), out))
      return true;
  } catch (const std::bad_alloc&) {
  }
  out->clear();
  fail(error, "PNG encoding failed: out of memory");
  return false;
}

bool encode_indexed_png(const std::uint8_t* indices, int w, int h, int stride,
                        const std::array<pc::Rgb8, 16>& colors, std::vector<std::uint8_t>* out) {
  out->clear();
  if (w < 1 || h < 1 || w > 65535 || h > 65535 || stride < w) return false;
  try {
    if (encode_indexed(indices, w, h, stride, 1, colors, {}, {&kQuickTrial, 1}, out)) return true;
  } catch (const std::bad_alloc&) {
  }
  out->clear();
  return false;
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

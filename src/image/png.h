// The PNG writer: a published frame as an indexed PNG of 640 x 480 (times a whole scale), with
// the 16 colour indices as the palette entries, each the colour the frame shows for it (a
// 6-bit register channel v written as round(v * 255 / 63)), and tEXt chunks for the picture's
// facts. The frame's text grid and cursor are not drawn: the picture is the screen's pixels.
//
// Encoding and I/O are apart: encode_png builds the bytes in memory, and write_png hands them
// to write_file (image/file.h), which gives the file its name only once it is complete.
//
// The indexed pictures are put together here, chunk by chunk, and their rows compressed with
// zlib: encode_png tries the few ways of filtering and compressing that matter for such a
// picture and keeps the smallest file, within a few percent of what the best PNG optimisers
// make of the same colour type and palette, at several times the time of the quickest way,
// which alone encode_indexed_png uses. Pictures in true colour go through libpng.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "pc/frame.h"

namespace image {

struct PngOptions {
  int scale = 1;  // 1..8: each screen pixel becomes scale x scale pixels
  // Text chunks in this order: keyword (1..79 Latin-1 characters), text (tEXt when it is
  // ASCII, else iTXt, read as UTF-8).
  std::vector<std::pair<std::string, std::string>> text;
};

constexpr int kMaxScale = 8;

// The PNG file's bytes. A scale outside 1..kMaxScale or a keyword that is empty, longer than
// 79 characters, or holds a character outside printable Latin-1 gives false with the reason in
// *error (if error is not null) and leaves *out empty.
bool encode_png(const pc::Frame& frame, const PngOptions& options, std::vector<std::uint8_t>* out,
                std::string* error);

// Any w x h image of colour indices 0..15 (row-major, `stride` bytes from one row to the next)
// as an indexed PNG with these 16 palette colours and no text chunks: what the terminal's
// kitty images are sent as. w and h must be 1..65535 and stride at least w; false otherwise or
// when encoding fails, with *out empty.
bool encode_indexed_png(const std::uint8_t* indices, int w, int h, int stride,
                        const std::array<pc::Rgb8, 16>& colors, std::vector<std::uint8_t>* out);

// Writes the frame as an indexed PNG (16 colours through the palette, 6-bit -> 8-bit) as
// write_file does: complete or not at all; on failure returns false with the reason in *error
// and leaves no file.
bool write_png(const pc::Frame& frame, const std::string& path, const PngOptions& options,
               std::string* error);

// A picture in true colour with alpha, such as an icon (export/icon.h): width x height pixels
// 0xAARRGGBB, row-major, as an 8-bit RGBA PNG with the text chunks `facts` (as
// PngOptions::text). A size that does not match the pixels, or a bad keyword, gives false with
// the reason in *error and leaves *out empty.
bool encode_rgba_png(int width, int height, std::span<const std::uint32_t> argb,
                     const std::vector<std::pair<std::string, std::string>>& facts,
                     std::vector<std::uint8_t>* out, std::string* error);

// encode_rgba_png's bytes written as write_png writes its own.
bool write_rgba_png(int width, int height, std::span<const std::uint32_t> argb,
                    const std::vector<std::pair<std::string, std::string>>& facts,
                    const std::string& path, std::string* error);

}  // namespace image

// The two bitmap fonts of the PC stand-in, one glyph per Latin-1 code point, each row one
// byte with the leftmost pixel in the high bit. Both are Linux console fonts from Debian,
// embedded at build time (see cmake/fonts.cmake): the console writes with the 8 x 16 font,
// the graphics library's outtextxy with the 8 x 8 one.
#pragma once
#include <cstdint>

namespace pc {
extern const std::uint8_t kFont8x16[256][16];
extern const std::uint8_t kFont8x8[256][8];
}  // namespace pc

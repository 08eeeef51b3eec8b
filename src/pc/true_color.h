// Pixels in true colour, as four bytes each: the one conversion from a colour to the bytes a
// window's texture, a canvas or an RGBA PNG wants, with the byte order as a parameter, and the
// published frame converted so, typing cursor included. For the displays that show pixels in
// true colour (the window, the web page) and the PNG writer's true-colour pictures.
#pragma once
#include <cstdint>

#include "pc/frame.h"

namespace pc {

// The order of a pixel's four bytes in memory.
enum class ByteOrder {
  rgba,  // R, G, B, A: a canvas's ImageData, a row of an 8-bit RGBA PNG
  argb,  // the 32-bit value 0xAARRGGBB in this machine's own byte order: SDL's ARGB8888
};

// Stores the colour 0xAARRGGBB as the four bytes out[0..3] in `order`.
void store_pixel(std::uint32_t argb, ByteOrder order, std::uint8_t* out);

// The frame as a display shows it: 640 x 480 pixels of four bytes in `order`, row-major, each
// colour index in the colour the frame gives it, opaque; the console's typing cursor, when it
// is shown, in the text colour (15) over the pixels pc::for_cursor_pixels names. out holds
// 640 * 480 * 4 bytes.
void to_true_color(const Frame& frame, ByteOrder order, std::uint8_t* out);

}  // namespace pc

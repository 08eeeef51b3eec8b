/*
 * Turns colour indices into four-byte pixels through a table built once per frame, so the byte
 * order is decided per colour and not for each frame pixel.
 */
#include "pc/true_color.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace pc {

void store_pixel(std::uint32_t argb, ByteOrder order, std::uint8_t* out) {
  if (order == ByteOrder::argb) {
    std::memcpy(out, &argb, 4);
    return;
  }
  // 0xFF102030 is stored as 10 20 30 FF, whatever the machine's own byte order.
  out[0] = static_cast<std::uint8_t>(argb >> 16);
  out[1] = static_cast<std::uint8_t>(argb >> 8);
  out[2] = static_cast<std::uint8_t>(argb);
  out[3] = static_cast<std::uint8_t>(argb >> 24);
}

void to_true_color(const Frame& frame, ByteOrder order, std::uint8_t* out) {
  std::array<std::array<std::uint8_t, 4>, 16> bytes;
  for (int i = 0; i < 16; ++i) {
    const Rgb8 c = frame.colors[i];
    store_pixel(0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b, order,
                bytes[i].data());
  }
  const auto put = [&](std::size_t i, int index) {
    std::memcpy(out + 4 * i, bytes[index & 15].data(), 4);
  };
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) put(i, frame.pixels[i]);
  // Comes after the frame's pixels, which would otherwise overwrite the cursor.
  for_cursor_pixels(frame, [&](int x, int y) {
    put(static_cast<std::size_t>(y) * Frame::kWidth + x, kTextColor);
  });
}

}  // namespace pc

/*
 * Turns the embedded icon bytes into 32-bit pixels and hands them to SDL as the window's icon.
 */
#include "display/window/icon.h"

#include <SDL.h>

#include <cmath>

namespace display::window {

// Four bytes a pixel in a square: 16384 bytes are 4096 pixels, so the side is 64.
int icon_size() { return static_cast<int>(std::lround(std::sqrt(icon_bytes().size() / 4.0))); }

std::vector<std::uint32_t> icon_pixels() {
  const auto b = icon_bytes();
  std::vector<std::uint32_t> out(b.size() / 4);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = std::uint32_t{b[4 * i]} | std::uint32_t{b[4 * i + 1]} << 8 |
             std::uint32_t{b[4 * i + 2]} << 16 | std::uint32_t{b[4 * i + 3]} << 24;
  return out;
}

void set_icon(SDL_Window* window) {
  // The surface points into this vector instead of copying it, so the vector must outlive the
  // surface.
  std::vector<std::uint32_t> pixels = icon_pixels();
  const int size = icon_size();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);  // SDL keeps a copy
  SDL_FreeSurface(surface);
}

}  // namespace display::window

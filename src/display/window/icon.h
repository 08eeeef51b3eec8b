// The window's icon: the same picture as the desktop's icon of the gallery (the export tool's
// icon of the Sierpinski sieve, export/icon.h), 64 x 64 pixels, made at build time
// (tools/icon_rgba.cpp) and embedded byte for byte (tools/bin2cpp.cpp), so that a window
// manager's task list shows it even when the program is not installed.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

struct SDL_Window;

namespace display::window {

// The embedded bytes: each pixel 0xAARRGGBB as four bytes, little-endian, row by row.
std::span<const unsigned char> icon_bytes();

// The icon's side in pixels, and its pixels (0xAARRGGBB, row-major) from icon_bytes().
int icon_size();
std::vector<std::uint32_t> icon_pixels();

// Gives `window` (not null) the icon; when SDL cannot make the surface the window keeps none.
void set_icon(SDL_Window* window);

}  // namespace display::window

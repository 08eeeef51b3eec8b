// The yardstick of the window's start-up: the least an SDL2 program does to show the menu.
// It draws the menu on the headless display, then opens a window titled "bare-window" of
// the gallery's size at 1x, makes a renderer as the gallery does, uploads the menu as one
// texture and presents it once, and waits until the window is closed.
//   bare_window
// tests/measure_window.sh times it from launch to the menu shown beside the gallery.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "display/headless/headless.h"
#include "drawing/grafica.h"
#include "gallery/gallery.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "pc/screen.h"

namespace {

constexpr int kW = pc::Screen::kWidth, kH = pc::Screen::kHeight;

std::vector<std::uint32_t> menu_argb() {
  display::Headless headless;
  pc::Machine m({.displays = {&headless}, .text_input = &headless});
  pc::Current current(m);
  grafica();
  grafica_palette(0, 0);
  init_f();
  std::vector<std::uint32_t> argb(std::size_t{kW} * kH);
  const auto colors = m.screen.colors();
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const pc::Rgb8 c = colors[m.screen.pixels[i] & 15];
    argb[i] = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
  }
  return argb;
}

}  // namespace

int main() {
  const std::vector<std::uint32_t> argb = menu_argb();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("bare-window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, 0);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
             : nullptr;
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                      SDL_TEXTUREACCESS_STREAMING, kW, kH)
                                  : nullptr;
  if (!texture) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_UpdateTexture(texture, nullptr, argb.data(), kW * 4);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  SDL_Event e;
  while (SDL_WaitEvent(&e) == 1) {
    if (e.type == SDL_QUIT) break;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    }
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

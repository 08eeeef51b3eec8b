/*
 * Turns RGB colours into terminal colour numbers and writes the escape text that selects them.
 * ink_of() picks the mapping for a mode, and append_sgr() must then be given the same mode, since
 * an ink is only a number whose meaning depends on it.
 */
#include "display/terminal/ansi.h"

#include <algorithm>
#include <cstdlib>

namespace display::term {

int ansi16(pc::Rgb8 c) {
  const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  // The allowed spread grows with brightness: 42 at a strongest channel of 170, 59 at 255. For
  // example, (170, 85, 0) spreads 170, so it is a hue: half is 85, red and green reach it, and the
  // result is 3.
  if (hi - lo <= hi / 5 + 8) {
    const int v = (c.r + c.g + c.b) / 3;
    return v < 48 ? 0 : v < 150 ? 8 : v < 224 ? 7 : 15;
  }
  // Channels at least half as strong as the strongest make the hue: bit 0 red, 1 green,
  // 2 blue, as the ANSI colours are numbered.
  const int half = (hi + 1) / 2;
  const int hue = (c.r >= half ? 1 : 0) | (c.g >= half ? 2 : 0) | (c.b >= half ? 4 : 0);
  return hue + (hi >= 224 ? 8 : 0);
}

int nearest240(pc::Rgb8 c) {
  constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
  auto d2 = [&](int r, int g, int b) {
    return (r - c.r) * (r - c.r) + (g - c.g) * (g - c.g) + (b - c.b) * (b - c.b);
  };
  auto level = [&](int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
      if (std::abs(levels[i] - v) < std::abs(levels[best] - v)) best = i;
    return best;
  };
  // Squared distance adds up channel by channel, so the nearest level of each channel gives the
  // nearest cube entry. A grey must be strictly closer to replace it: (85, 85, 85) gets cube entry
  // 59 at distance 300, then grey 88 at distance 27, hence 240.
  const int r = level(c.r), g = level(c.g), b = level(c.b);
  int best = 16 + 36 * r + 6 * g + b, best_d = d2(levels[r], levels[g], levels[b]);
  for (int i = 0; i < 24; ++i) {
    const int v = 8 + 10 * i;
    if (d2(v, v, v) < best_d) {
      best_d = d2(v, v, v);
      best = 232 + i;
    }
  }
  return best;
}

Ink ink_of(pc::Rgb8 c, ColorMode mode) {
  switch (mode) {
    case ColorMode::truecolor:
      return c.r << 16 | c.g << 8 | c.b;
    case ColorMode::indexed240:
      return nearest240(c);
    case ColorMode::indexed16:
      return ansi16(c);
    case ColorMode::none:
      break;
  }
  return kDefaultInk;
}

// The escape sequence counts from 1 and takes the row first.
void move_to(std::string& out, int x, int y) {
  out += "\x1b[" + std::to_string(y + 1) + ';' + std::to_string(x + 1) + 'H';
}

void append_sgr(std::string& out, Ink ink, bool background, ColorMode mode) {
  if (ink < 0) {
    out += background ? "49" : "39";
  } else if (mode == ColorMode::truecolor) {
    out += background ? "48;2;" : "38;2;";
    out += std::to_string(ink >> 16 & 255) + ';' + std::to_string(ink >> 8 & 255) + ';' +
           std::to_string(ink & 255);
  } else if (mode == ColorMode::indexed240) {
    out += (background ? "48;5;" : "38;5;") + std::to_string(ink);
  } else {
    // Inks 0..7 start at 30 or 40 and inks 8..15 at 90 or 100, so ink 12 is 94 as foreground and
    // 104 as background.
    out += std::to_string((ink < 8 ? (background ? 40 : 30) : (background ? 100 : 90)) + ink % 8);
  }
}

}  // namespace display::term

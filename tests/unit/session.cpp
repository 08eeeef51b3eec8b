/*
 * Reads the screen back for tests: glyph matching turns pixels into text, and a private session
 * per drawing makes pictures comparable byte for byte.
 */
#include "session.h"

#include <algorithm>

#include "drawing/grafica.h"
#include "pc/font.h"
#include "pc/random.h"
#include "pc/step.h"

namespace test {

Box lit_box(const pc::Screen& s) {
  Box b;
  for (int y = 0; y < pc::Screen::kHeight; ++y)
    for (int x = 0; x < pc::Screen::kWidth; ++x)
      if (s.at(x, y)) {
        // The box starts inverted, so the first lit pixel sets all four edges: one at (5, 7) gives
        // 5..5 and 7..7.
        b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
      }
  return b;
}

namespace {

template <class Picture>
std::string read_row(const Picture& s, int row) {
  std::string text;
  for (int col = 0; col < 80; ++col) {
    char found = '?';
    for (int ch = 32; ch < 127 && found == '?'; ++ch) {
      bool same = true;
      for (int r = 0; r < 16 && same; ++r)
        for (int c = 0; c < 8 && same; ++c) {
          // The high bit is the leftmost pixel: c = 0 tests 0x80, c = 7 tests 0x01.
          const bool on = pc::kFont8x16[ch][r] & (0x80 >> c);
          same = s.at(col * 8 + c, row * 16 + r) == (on ? 15 : 0);
        }
      if (same) found = static_cast<char>(ch);
    }
    text += found;
  }
  // On a blank row npos + 1 wraps to 0, giving an empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

std::string text_row(const pc::Screen& s, int row) { return read_row(s, row); }
std::string text_row(const pc::Frame& f, int row) { return read_row(f, row); }

std::vector<std::uint8_t> drawn_to(void (*routine)(), std::uint32_t seed, std::uint64_t steps) {
  Session s;
  pc::seed_random(seed);
  s.open();
  grafica_palette(0, 0);
  clearviewport();
  pc::draw_steps(routine, steps);
  return {s.screen().pixels.begin(), s.screen().pixels.end()};
}

}  // namespace test

/*
 * Builds a strip of frames showing one drawing at growing step counts. A first run counts the
 * steps; each frame is then a fresh run from the start, stopped at its share, so n frames cost n +
 * 1 runs. Tiles and labels are written straight into a row-major buffer, which the caller must
 * size beforehand.
 */
#include "export/stages.h"

#include <array>
#include <string>

#include "pc/font.h"
#include "pc/step.h"

namespace exporter {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
constexpr int kW = pc::Screen::kWidth, kH = pc::Screen::kHeight;

std::uint32_t argb_of(pc::Rgb8 c) {
  return 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

}  // namespace

void write_label(std::vector<std::uint32_t>& argb, int width, int x, int y,
                 const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The unsigned cast keeps bytes above 127 from becoming negative indexes. In a glyph row, bit
    // 0x80 is the leftmost pixel.
    const auto& glyph = pc::kFont8x16[static_cast<unsigned char>(text[i])];
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 8; ++c)
        if (glyph[r] & (0x80 >> c))
          argb[static_cast<std::size_t>(y + r) * width + x + 8 * static_cast<int>(i) + c] = kWhite;
  }
}

void put_tile(std::vector<std::uint32_t>& argb, int width, int x0, int y0, const pc::Screen& screen,
              int label) {
  const std::array<pc::Rgb8, 16> colors = screen.colors();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      argb[static_cast<std::size_t>(y0 + y) * width + x0 + x] = argb_of(colors[screen.at(x, y)]);
  for (int y = kH; y < kH + label; ++y)
    for (int x = 0; x < kW; ++x) argb[static_cast<std::size_t>(y0 + y) * width + x0 + x] = kBlack;
}

// Adding half the divisor before dividing rounds halves up: total 10, k 1, n 4 gives 24 / 8 = 3.
// At k = n the result is exactly total, so the last frame is the finished figure. The product 2 *
// k * total must fit in 64 bits.
std::uint64_t stage_steps(std::uint64_t total, int k, int n) {
  const auto kk = static_cast<std::uint64_t>(k), nn = static_cast<std::uint64_t>(n);
  return (2 * kk * total + nn) / (2 * nn);
}

Stages draw_stages(void (*draw)(), int n, unsigned seed, Palette palette) {
  Stages s;
  s.total = render(draw, seed, palette, nullptr, false).steps;
  s.width = n * kW + (n - 1) * kStageGap;
  s.height = kH + kStageLabel;
  s.argb.assign(static_cast<std::size_t>(s.width) * s.height, kStageGapGrey);
  for (int k = 1; k <= n; ++k) {
    const std::uint64_t steps = stage_steps(s.total, k, n);
    s.steps.push_back(steps);
    // The same seed lets this run repeat the counting run up to its limit.
    const Rendering r = render(draw, seed, palette, nullptr, false, steps);
    const int x0 = (k - 1) * (kW + kStageGap);
    put_tile(s.argb, s.width, x0, 0, r.screen, kStageLabel);
    const std::string text = "step " + pc::group_thousands(steps);
    write_label(s.argb, s.width, x0 + (kW - 8 * static_cast<int>(text.size())) / 2,
                kH + (kStageLabel - 16) / 2, text);
  }
  return s;
}

}  // namespace exporter

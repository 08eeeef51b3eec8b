#include "export/stages.h"

#include <array>
#include <string>

#include "pc/font.h"
#include "pc/step.h"

namespace exporter {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kGapGrey = 0xFF404040u;
constexpr int kW = pc::Screen::kWidth, kH = pc::Screen::kHeight;

std::uint32_t argb(pc::Rgb8 c) {
  return 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

// Writes `text` in the 8 x 16 console font, white, its cells' top left corner at (x, y).
void label(Stages& s, int x, int y, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = pc::kFont8x16[static_cast<unsigned char>(text[i])];
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 8; ++c)
        if (glyph[r] & (0x80 >> c))
          s.argb[static_cast<std::size_t>(y + r) * s.width + x + 8 * static_cast<int>(i) + c] =
              kWhite;
  }
}

}  // namespace

std::uint64_t stage_steps(std::uint64_t total, int k, int n) {
  const auto kk = static_cast<std::uint64_t>(k), nn = static_cast<std::uint64_t>(n);
  return (2 * kk * total + nn) / (2 * nn);
}

Stages draw_stages(void (*draw)(), int n, unsigned seed, Palette palette) {
  Stages s;
  s.total = render(draw, seed, palette, nullptr, false).steps;
  s.width = n * kW + (n - 1) * kStageGap;
  s.height = kH + kStageLabel;
  s.argb.assign(static_cast<std::size_t>(s.width) * s.height, kGapGrey);
  for (int k = 1; k <= n; ++k) {
    const std::uint64_t steps = stage_steps(s.total, k, n);
    s.steps.push_back(steps);
    const Rendering r = render(draw, seed, palette, nullptr, false, steps);
    const std::array<pc::Rgb8, 16> colors = r.screen.colors();
    const int x0 = (k - 1) * (kW + kStageGap);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        s.argb[static_cast<std::size_t>(y) * s.width + x0 + x] = argb(colors[r.screen.at(x, y)]);
    for (int y = kH; y < s.height; ++y)
      for (int x = 0; x < kW; ++x) s.argb[static_cast<std::size_t>(y) * s.width + x0 + x] = kBlack;
    const std::string text = "step " + pc::group_thousands(steps);
    label(s, x0 + (kW - 8 * static_cast<int>(text.size())) / 2, kH + (kStageLabel - 16) / 2, text);
  }
  return s;
}

}  // namespace exporter

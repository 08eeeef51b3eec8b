#include "display/terminal/status.h"

#include <cstdint>
#include <vector>

#include "pc/pace.h"
#include "pc/step.h"

namespace display::term {
namespace {

constexpr std::string_view kTitle = "vortaniq";
constexpr std::string_view kSeparator = " \u00b7 ";
constexpr std::uint32_t kMiddleDot = 0xb7;

// The code points of a UTF-8 text; a byte that starts no sequence of it is '?'. With utf8
// false, the middle dot is '-' (the status has no other character above ASCII).
std::vector<std::uint32_t> code_points(std::string_view text, bool utf8) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int width = b < 0x80 ? 1 : b >= 0xc2 && b < 0xe0 ? 2 : b >= 0xe0 && b < 0xf0 ? 3 : 4;
    std::uint32_t cp = width == 1 ? b : b & (0x7f >> width);
    bool ok = (b < 0x80 || (b >= 0xc2 && b <= 0xf4)) && i + width <= text.size();
    for (int k = 1; ok && k < width; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      ok = (c & 0xc0) == 0x80;
      cp = cp << 6 | (c & 0x3f);
    }
    if (!ok) {
      out.push_back('?');
      ++i;
      continue;
    }
    if (!utf8 && cp >= 0x80) cp = cp == kMiddleDot ? '-' : '?';
    out.push_back(cp);
    i += static_cast<std::size_t>(width);
  }
  return out;
}

}  // namespace

std::string status_text(const pc::Frame& f, bool name_speed) {
  std::string text = pc::step_status(f.stepping);
  if (name_speed) {
    if (!text.empty()) text += kSeparator;
    text += pc::speed_name(f.speed);
  }
  return text;
}

void put_status(TermGrid& g, std::string_view text, int x, int y, Ink ink, Ink paper, bool utf8) {
  if (y < 0 || y >= g.rows) return;
  for (const std::uint32_t cp : code_points(text, utf8)) {
    if (x >= g.cols) break;
    if (x >= 0)
      g.cells[static_cast<std::size_t>(y) * g.cols + x] = {cp, cp == ' ' ? paper : ink, paper};
    ++x;
  }
}

std::string title_bytes(std::string_view want, std::string_view shown, bool utf8) {
  if (want == shown) return "";
  if (want.empty()) return kTitleRestore;
  std::string out;
  if (shown.empty()) out += "\x1b[22;2t";  // the terminal's own title, kept for the end
  out += "\x1b]2;";
  out += kTitle;
  out += " - ";
  for (const std::uint32_t cp : code_points(want, utf8)) append_utf8(out, cp);
  out += "\x1b\\";
  return out;
}

}  // namespace display::term

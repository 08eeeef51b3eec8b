/*
 * Decodes UTF-8 one sequence at a time and, where the terminal takes no UTF-8, swaps each code
 * point above ASCII for its table text.
 */
#include "display/terminal/utf8.h"

namespace display::term {
namespace {

struct Standin {
  std::uint32_t cp;
  std::string_view ascii;
};

// The symbols of the explanations, of the headings and states of the panel, and of the status.
constexpr Standin kAscii[] = {
    {0x00b2, "^2"}, {0x00b3, "^3"},   {0x00b7, "-"},  {0x00bc, "1/4"}, {0x00bd, "1/2"},
    {0x00d7, "x"},  {0x03c0, "pi"},   {0x2014, "--"}, {0x2026, "..."}, {0x2192, "->"},
    {0x2212, "-"},  {0x221a, "sqrt"}, {0x2248, "~"},  {0x2264, "<="},  {0x2265, ">="},
};

}  // namespace

std::string_view ascii_for(std::uint32_t cp) {
  for (const Standin& s : kAscii)
    if (s.cp == cp) return s.ascii;
  return "?";
}

std::vector<std::uint32_t> printable(std::string_view text, bool utf8) {
  std::vector<std::uint32_t> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int width = b < 0x80 ? 1 : b >= 0xc2 && b < 0xe0 ? 2 : b >= 0xe0 && b < 0xf0 ? 3 : 4;
    // The shift leaves the lead byte's payload bits: for π (0xcf 0x80) 0x7f >> 2 is 0x1f, which
    // gives 0x0f, and the loop then makes 0x0f << 6 | 0 = 0x3c0.
    std::uint32_t cp = width == 1 ? b : b & (0x7f >> width);
    // The length test comes first, so the loop never reads past the end of the text.
    bool ok = (b < 0x80 || (b >= 0xc2 && b <= 0xf4)) && i + width <= text.size();
    for (int k = 1; ok && k < width; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      ok = (c & 0xc0) == 0x80;
      cp = cp << 6 | (c & 0x3f);
    }
    if (!ok) {
      out.push_back('?');
      // Only one byte is skipped, so a good character right after a cut-off sequence is still
      // decoded.
      ++i;
      continue;
    }
    if (!utf8 && cp >= 0x80) {
      for (const char c : ascii_for(cp)) out.push_back(static_cast<unsigned char>(c));
    } else {
      out.push_back(cp);
    }
    i += static_cast<std::size_t>(width);
  }
  return out;
}

}  // namespace display::term

// The terminal's explanation panel on any texts in any box: it writes every cell of the box
// that lies in the grid and nothing outside it, no cell holds a control character (nothing
// the text says can move the cursor or begin a sequence), at most one row is in reverse
// video and then across the whole box, and without UTF-8 every cell is ASCII.
//
// The input: four bytes for the box's width, height, left and top (partly outside the grid
// too), one for the marked line and UTF-8, then the texts separated by 0x01: the heading, the
// paragraphs (split at 0x02), the source (split at line ends), the state lines (split at
// 0x02) and, as a fifth text, the keys ("key=does", split at 0x02).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "display/terminal/panel.h"

using namespace display::term;

namespace {

[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "terminal panel: %s\n", what);
  std::abort();
}

std::vector<std::string_view> split(std::string_view s, char at) {
  std::vector<std::string_view> out;
  if (s.empty()) return out;
  for (std::size_t i = 0;;) {
    const std::size_t j = s.find(at, i);
    out.push_back(s.substr(i, j == std::string_view::npos ? s.size() - i : j - i));
    if (j == std::string_view::npos) return out;
    i = j + 1;
  }
}

constexpr int kCols = 90, kRows = 60;
constexpr TermCell kUntouched{0, 7, 9};  // no cell the panel writes is a NUL

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const int cols = data[0] % 100, rows = data[1] % 70;
  const int left = data[2] % (kCols + 10) - 5, top = data[3] % (kRows + 10) - 5;
  const bool utf8 = data[4] & 1;
  const int marked = (data[4] >> 1) - 1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 5, size - 5);
  const std::vector<std::string_view> parts = split(text, '\x01');
  auto part = [&](std::size_t i) { return i < parts.size() ? parts[i] : std::string_view{}; };

  explain::Panel p;
  p.heading = part(0);
  p.paragraphs = split(part(1), '\x02');
  int number = 1;
  for (const std::string_view line : split(part(2), '\n')) p.source.push_back({number++, line});
  p.marked = marked < static_cast<int>(p.source.size()) ? marked : -1;
  for (const std::string_view s : split(part(3), '\x02')) p.state.emplace_back(s);
  for (const std::string_view k : split(part(4), '\x02')) {
    const std::size_t eq = k.find('=');
    p.keys.push_back({std::string(k.substr(0, eq)),
                      eq == std::string_view::npos ? "" : std::string(k.substr(eq + 1))});
  }

  TermGrid g = blank_grid(kCols, kRows, kUntouched);
  put_panel(g, p, left, top, cols, rows, 15, 0, utf8);
  int reversed_rows = 0;
  for (int y = 0; y < kRows; ++y) {
    int reversed = 0, in_box = 0;
    for (int x = 0; x < kCols; ++x) {
      const TermCell& c = g.at(x, y);
      const bool inside = x >= left && x < left + cols && y >= top && y < top + rows;
      if (!inside) {
        if (!(c == kUntouched)) broken("a cell outside the box was written");
        continue;
      }
      ++in_box;
      if (c == kUntouched) broken("a cell of the box was left as it was");
      if (c.ch < ' ' || (c.ch >= 0x7f && c.ch < 0xa0)) broken("a control character in a cell");
      if (!utf8 && c.ch >= 0x80) broken("a cell above ASCII without UTF-8");
      if (c.style & kReverse) ++reversed;
    }
    if (reversed > 0 && reversed != in_box) broken("a row only partly in reverse video");
    reversed_rows += reversed > 0;
  }
  if (reversed_rows > 1) broken("more than one row in reverse video");
  return 0;
}

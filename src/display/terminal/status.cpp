/*
 * Builds the status text from a frame, then either writes it into cells of the symbol grid or
 * wraps it in title escape sequences. Both ways pass the text through printable(), so the row and
 * the title show the same characters for one character set.
 */
#include "display/terminal/status.h"

#include "display/terminal/utf8.h"

#include "pc/pace.h"
#include "pc/step.h"

namespace display::term {
namespace {

constexpr std::string_view kTitle = "vortaniq";
constexpr std::string_view kSeparator = " \u00b7 ";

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
  for (const std::uint32_t cp : printable(text, utf8)) {
    if (x >= g.cols) break;
    // Columns left of the grid are skipped but still counted: text started at -2 shows its third
    // character in column 0.
    if (x >= 0)
      g.cells[static_cast<std::size_t>(y) * g.cols + x] = {cp, cp == ' ' ? paper : ink, paper};
    ++x;
  }
}

std::string title_bytes(std::string_view want, std::string_view shown, bool utf8) {
  if (want == shown) return "";
  if (want.empty()) return kTitleRestore;
  std::string out;
  // Pushed only when no status was showing, so that one push matches the single pop in
  // kTitleRestore.
  if (shown.empty()) out += "\x1b[22;2t";  // the terminal's own title, kept for the end
  out += "\x1b]2;";
  out += kTitle;
  out += " - ";
  for (const std::uint32_t cp : printable(want, utf8)) append_utf8(out, cp);
  out += "\x1b\\";
  return out;
}

}  // namespace display::term

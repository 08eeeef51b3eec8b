/*
 * Turns one published frame into the plain text that a display lays out. panel_of first splits on
 * the figure number: 0 gives the menu's keys, any other number gives a heading, the embedded
 * explanation and source cut into views, and the state lines built from the frame's step, latest
 * call and pen. The helpers keep no state between calls, so a panel depends only on the frame, the
 * keys passed in and the figure table. The short announcement is composed beside the state lines,
 * and live_line merely hands it back.
 */
#include "explain/panel.h"

#include <cmath>
#include <cstdio>

#include "figures/texts.h"
#include "pc/step.h"

namespace explain {
namespace {

// v with four decimals, "0.1235", with a point whatever the locale says; never "-0.0000".
std::string decimal(double v) {
  // NaN and the infinities leave before the formatting, because the loop below would turn their
  // letters into points.
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char text[400];  // the largest double has 309 digits before the point
  std::snprintf(text, sizeof text, "%.4f", v);
  std::string s = text;
  for (char& c : s)
    if (c != '-' && (c < '0' || c > '9')) c = '.';
  // A small negative such as -0.00001 rounds to "-0.0000"; dropping the first character leaves
  // "0.0000".
  if (s == "-0.0000") s.erase(0, 1);
  return s;
}

std::string pixel(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// Where the call's points landed: "pixel (150, 236)", or "pixels (1, 2) to (3, 4)" for an
// f_line whose ends are two pixels.
std::string pixels_of(const pc::LastCall& c) {
  switch (c.kind) {
    case pc::LastCall::Kind::putpixel:
      return "pixel " + pixel(c.px0, c.py0);
    case pc::LastCall::Kind::lineto:
      return "pixel " + pixel(c.px1, c.py1);
    case pc::LastCall::Kind::line:
      // Two different world points can truncate to the same pixel, and then one position says it
      // all.
      if (c.px0 == c.px1 && c.py0 == c.py1) return "pixel " + pixel(c.px0, c.py0);
      return "pixels " + pixel(c.px0, c.py0) + " to " + pixel(c.px1, c.py1);
    case pc::LastCall::Kind::none:
      break;
  }
  return "";
}

const char* name_of(pc::LastCall::Kind k) {
  switch (k) {
    case pc::LastCall::Kind::putpixel:
      return "f_putpixel";
    case pc::LastCall::Kind::lineto:
      return "f_lineto";
    case pc::LastCall::Kind::line:
      return "f_line";
    case pc::LastCall::Kind::none:
      break;
  }
  return "";
}

// The call as the routine wrote it, with its values: "f_lineto(0.1235, 0.0412)".
std::string call_of(const pc::LastCall& c) {
  std::string args;
  switch (c.kind) {
    case pc::LastCall::Kind::putpixel:
      // The point of an f_putpixel is read from the record's first pair and that of an f_lineto
      // from its second; pixels_of picks the same pairs, so the coordinates and the pixel shown
      // belong together.
      args = decimal(c.x0) + ", " + decimal(c.y0) + ", " + std::to_string(c.color);
      break;
    case pc::LastCall::Kind::lineto:
      args = decimal(c.x1) + ", " + decimal(c.y1);
      break;
    case pc::LastCall::Kind::line:
      args = decimal(c.x0) + ", " + decimal(c.y0) + ", " + decimal(c.x1) + ", " + decimal(c.y1);
      break;
    case pc::LastCall::Kind::none:
      break;
  }
  return std::string(name_of(c.kind)) + "(" + args + ")";
}

// "n = 37 = 0211 (base 4)", "m = 3, n = 14 = 112 (base 3)", "m = 0, n = 0 (no digits)".
std::string index_line(const figures::DigitWalk& w, const WalkedIndex& at) {
  std::string s;
  if (at.level >= 0)
    s = std::string(w.level ? w.level : "level") + " = " + std::to_string(at.level) + ", ";
  s += std::string(w.index) + " = " + std::to_string(at.index);
  // Only a walk at level 0 without a leading 1 gets here: its single index has no digits to show.
  if (at.digits.empty()) return s + " (no digits)";
  return s + " = " + at.digits + " (base " + std::to_string(w.base) + ")";
}

// The explanation's paragraphs: the text between blank lines.
std::vector<std::string_view> paragraphs_of(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t end = text.find("\n\n");
    // With no blank line left, `end` is npos and substr takes the whole rest, which the break
    // below then treats as the last paragraph.
    std::string_view p = text.substr(0, end);
    while (!p.empty() && p.back() == '\n') p.remove_suffix(1);
    // Text that opens with a blank line yields an empty piece, which is not a paragraph.
    if (!p.empty()) out.push_back(p);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 2);
    while (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  }
  return out;
}

// The views point into `text`, which must outlive them. Numbers run from 1 without gaps, so entry
// i holds line i + 1, and panel_of relies on that to mark a line. A final line end adds no empty
// entry: "a\nb\n" gives two lines.
std::vector<SourceLine> lines_of(std::string_view text) {
  std::vector<SourceLine> out;
  int number = 1;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back({number++, line});
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

// The figure number, the mark, the state and the live line keep their defaults, which is how a
// menu panel is told from a figure's.
Panel menu_panel(const std::vector<Key>& display_keys, const std::vector<Key>& steps) {
  Panel p;
  p.heading = "Keys";
  p.keys = gallery_keys();
  p.keys.insert(p.keys.end(), steps.begin(), steps.end());
  p.keys.insert(p.keys.end(), display_keys.begin(), display_keys.end());
  return p;
}

}  // namespace

std::vector<Key> gallery_keys() {
  return {
      {"digits", "type a figure's number after \"Fractal : \""},
      {"Enter", "draw the figure"},
      {"Backspace", "erase the last digit"},
      {"0 Enter", "end the gallery"},
      {"any key", "after a figure, the menu again (a digit starts the next entry)"},
  };
}

std::vector<Key> step_keys() {
  return {
      {"F2", "10 % of the steps back"},
      {"F3", "1 % of the steps back"},
      {"F4", "one step back"},
      {"F5", "pause / resume"},
      {"F6", "one step forward"},
      {"F7", "1 % of the steps forward"},
      {"F8", "10 % of the steps forward"},
      {"Shift+F2", "to the first step"},
      {"Shift+F8", "to the last step"},
  };
}

// Works back from a step to the index that made it: the step becomes a zero-based count k, k is
// placed in a run of fixed length or in a level, and the place is written in the walk's base. The
// first test also guards the arithmetic below: a zero `each` would divide by zero, and a step
// before `first` would wrap the unsigned difference.
std::optional<WalkedIndex> walked_index(const figures::DigitWalk& walk, std::uint64_t step) {
  if (!walk.index || walk.base < 2 || walk.first < 1 || walk.each < 1 ||
      step < static_cast<std::uint64_t>(walk.first))
    return std::nullopt;
  const auto base = static_cast<std::uint64_t>(walk.base);
  // Each index accounts for `each` steps in a row: with first = 2 and each = 3, steps 2 to 4 give
  // k = 0 and step 5 gives k = 1.
  std::uint64_t k =
      (step - static_cast<std::uint64_t>(walk.first)) / static_cast<std::uint64_t>(walk.each);
  WalkedIndex at;
  int digits = walk.digits;
  std::uint64_t value = k;
  if (digits > 0) {
    std::uint64_t count = 1;
    for (int i = 0; i < digits; ++i) count *= base;
    // A run of d digits has base^d indices, so steps after the last of them belong to none.
    if (k >= count) return std::nullopt;
  } else {
    // Level m holds base^m indices: k counts through the levels before it.
    int m = 0;
    std::uint64_t size = 1;
    // For base 3 the levels hold 1, 3, 9, 27 indices. k = 27 loses 1, 3 and 9, which leaves place
    // 14 in level 3. The limit of 40 levels ends the loop whatever the step.
    while (k >= size) {
      if (m >= 40) return std::nullopt;
      k -= size;
      size *= base;
      ++m;
    }
    at.level = m;
    digits = m;
    // With a leading 1 the index is base^m plus the place: place 14 of level 3 in base 3 is 27 +
    // 14 = 41, written 1112.
    value = walk.leading_one ? size + k : k;
  }
  at.index = value;
  // The digits of the place within the level (or the run), padded to their count; the
  // leading 1 before them where the index has one.
  std::string d(static_cast<std::size_t>(digits), '0');
  // Fills from the right and stops once v is 0, so the zeros already in `d` stay as padding: 37 in
  // base 4 with four digits becomes 0211. The digit table needs a base of at most 16.
  for (std::uint64_t v = k, i = d.size(); i > 0 && v > 0; v /= base)
    d[--i] = "0123456789abcdef"[v % base];
  at.digits = (at.level >= 0 && walk.leading_one ? "1" : "") + d;
  return at;
}

Panel panel_of(const pc::Frame& frame, const std::vector<Key>& display_keys) {
  return panel_of(frame, display_keys, step_keys());
}

Panel panel_of(const pc::Frame& frame, const std::vector<Key>& display_keys,
               const std::vector<Key>& steps) {
  if (frame.figure == 0) return menu_panel(display_keys, steps);
  Panel p;
  p.figure = frame.figure;
  // Null for a number outside the table; the source then stays empty, so no line can be marked and
  // no index is worked out.
  const figures::Figure* f = figures::find(frame.figure);
  p.heading = std::to_string(frame.figure);
  if (f) {
    p.heading += std::string(" \u00b7 ") + f->title;
    p.paragraphs = paragraphs_of(figures::explanation(*f));
    p.source = lines_of(figures::source(*f));
  }
  const pc::LastCall& call = frame.call;
  // The call's line counts from 1 and `marked` from 0. A line outside the source leaves `marked`
  // at -1, so a display never gets an index past the end.
  if (call.kind != pc::LastCall::Kind::none && call.line >= 1 &&
      call.line <= static_cast<int>(p.source.size()))
    p.marked = call.line - 1;

  const pc::Stepping& s = frame.stepping;
  std::string step = "step " + pc::group_thousands(s.step);
  // A total of 0 means that it is not known yet, and the step stands alone.
  if (s.total > 0) step += " of " + pc::group_thousands(s.total);
  p.state.push_back(step);
  p.live = step;
  if (call.kind != pc::LastCall::Kind::none) {
    p.state.push_back(call_of(call) + " \u2192 " + pixels_of(call));
    p.live += std::string(": ") + name_of(call.kind) + " at " + pixels_of(call);
  }
  p.state.push_back("pen xto = " + decimal(frame.xto) + ", yto = " + decimal(frame.yto));
  if (f)
    if (const auto at = walked_index(f->walk, s.step)) p.state.push_back(index_line(f->walk, *at));
  return p;
}

std::string live_line(const Panel& panel) { return panel.live; }

}  // namespace explain

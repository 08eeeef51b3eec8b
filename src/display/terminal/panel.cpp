#include "display/terminal/panel.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "display/terminal/utf8.h"

namespace display::term {
namespace {

constexpr int kTab = 8;     // tabs stop at every 8th column
constexpr int kIndent = 2;  // the continuation of a state line

struct Glyph {
  std::uint32_t ch = ' ';
  std::uint8_t style = 0;
};
using Line = std::vector<Glyph>;

struct Row {
  Line text;
  bool marked = false;  // in reverse video across the box
};

// A code point as a cell shows it: a tab or a line end as a blank, any other control
// character (which would move the cursor or begin a sequence) as '?'.
std::uint32_t shown(std::uint32_t cp) {
  if (cp == '\t' || cp == '\n') return ' ';
  return cp < ' ' || (cp >= 0x7f && cp < 0xa0) ? '?' : cp;
}

// A text's glyphs in `style`; with names, a `name` between backticks is bold, without them.
Line glyphs(std::string_view text, bool utf8, std::uint8_t style, bool names = false) {
  Line out;
  bool name = false;
  for (const std::uint32_t cp : printable(text, utf8)) {
    if (names && cp == '`') {
      name = !name;
      continue;
    }
    out.push_back({shown(cp), name ? kBold : style});
  }
  return out;
}

std::uint32_t cut_mark(bool utf8) { return utf8 ? 0x2026 : '>'; }

// The line cut to `cols` columns, its last one the cut mark where something is left out; with
// more_follows, the mark also ends a line that fits.
void cut(Line& line, int cols, bool utf8, bool more_follows = false) {
  const int n = static_cast<int>(line.size());
  if (cols <= 0 || (n <= cols && !more_follows)) return;
  line.resize(static_cast<std::size_t>(std::min(n, cols - 1)));
  line.push_back({cut_mark(utf8), 0});
}

// Wraps the text at its blanks into rows of `first` columns, then of `rest`; a word longer
// than a row is broken. A run of blanks is one break.
std::vector<Line> wrap(const Line& text, int first, int rest) {
  auto blank = [](const Glyph& g) { return g.ch == ' '; };
  std::vector<Line> rows(1);
  int width = std::max(first, 1);
  auto next_row = [&] {
    rows.emplace_back();
    width = std::max(rest, 1);
  };
  for (std::size_t i = 0; i < text.size();) {
    if (blank(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !blank(text[end])) ++end;
    const int len = static_cast<int>(end - i);
    if (!rows.back().empty() && static_cast<int>(rows.back().size()) + 1 + len > width) next_row();
    if (!rows.back().empty()) rows.back().push_back({' ', 0});
    for (; i < end; ++i) {
      if (static_cast<int>(rows.back().size()) >= width) next_row();
      rows.back().push_back(text[i]);
    }
  }
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

// A source line with its tabs expanded.
Line source_line(std::string_view text, bool utf8) {
  Line out;
  for (const std::uint32_t cp : printable(text, utf8)) {
    if (cp != '\t') {
      out.push_back({shown(cp), 0});
      continue;
    }
    do out.push_back({' ', 0});
    while (out.size() % kTab != 0);
  }
  return out;
}

// The rows of a figure's panel, `rows` of them at most.
std::vector<Row> figure_rows(const explain::Panel& p, int cols, int rows, bool utf8) {
  std::vector<Row> explanation, source, state;
  for (std::size_t i = 0; i < p.paragraphs.size(); ++i) {
    if (i > 0) explanation.push_back({});
    for (Line& l : wrap(glyphs(p.paragraphs[i], utf8, 0, true), cols, cols))
      explanation.push_back({std::move(l)});
  }
  for (const std::string& s : p.state) {
    const std::vector<Line> wrapped = wrap(glyphs(s, utf8, 0), cols, cols - kIndent);
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
      Line l(i > 0 ? kIndent : 0, Glyph{});
      l.insert(l.end(), wrapped[i].begin(), wrapped[i].end());
      state.push_back({std::move(l)});
    }
  }
  const int n_explanation = static_cast<int>(explanation.size());
  const int n_source = static_cast<int>(p.source.size());
  const int n_state = static_cast<int>(state.size());
  const int gaps = (n_explanation > 0) + (n_source > 0) + (n_state > 0);
  // The rows the explanation and the source share: the source at least half of them.
  const int shared = std::max(rows - 1 - gaps - n_state, 0);
  const int source_rows = std::min(n_source, std::max(shared / 2, shared - n_explanation));
  const int explanation_rows = std::min(n_explanation, shared - source_rows);

  if (explanation_rows < n_explanation) {
    explanation.resize(static_cast<std::size_t>(explanation_rows));
    while (!explanation.empty() && explanation.back().text.empty()) explanation.pop_back();
    if (!explanation.empty()) cut(explanation.back().text, cols, utf8, true);
  }
  // The window of the source, the marked line in its middle.
  int first = 0;
  if (p.marked >= 0)
    first = std::clamp(p.marked - source_rows / 2, 0, std::max(n_source - source_rows, 0));
  for (int i = first; i < first + source_rows; ++i) {
    Row r{source_line(p.source[static_cast<std::size_t>(i)].text, utf8), i == p.marked};
    cut(r.text, cols, utf8);
    source.push_back(std::move(r));
  }

  std::vector<Row> out;
  Line heading = glyphs(p.heading, utf8, kBold);
  cut(heading, cols, utf8);
  out.push_back({std::move(heading)});
  for (std::vector<Row>* part : {&explanation, &source, &state}) {
    if (part->empty()) continue;
    out.push_back({});
    for (Row& r : *part) out.push_back(std::move(r));
  }
  return out;
}

// The rows of the menu's panel: the heading, then each key beside what it does.
std::vector<Row> key_rows(const explain::Panel& p, int cols, bool utf8) {
  std::vector<Row> out;
  Line heading = glyphs(p.heading, utf8, kBold);
  cut(heading, cols, utf8);
  out.push_back({std::move(heading)});
  if (p.keys.empty()) return out;
  out.push_back({});
  int widest = 0;
  for (const explain::Key& k : p.keys)
    widest = std::max(widest, static_cast<int>(glyphs(k.key, utf8, 0).size()));
  const int key_cols = std::min(widest, cols / 3), does_at = key_cols + 2;
  for (const explain::Key& k : p.keys) {
    Line key = glyphs(k.key, utf8, kBold);
    cut(key, key_cols, utf8);
    const std::vector<Line> does = wrap(glyphs(k.does, utf8, 0), cols - does_at, cols - does_at);
    for (std::size_t i = 0; i < std::max<std::size_t>(does.size(), 1); ++i) {
      Line l = i == 0 ? key : Line{};
      l.resize(static_cast<std::size_t>(does_at), Glyph{});
      if (i < does.size()) l.insert(l.end(), does[i].begin(), does[i].end());
      cut(l, cols, utf8);
      out.push_back({std::move(l)});
    }
  }
  return out;
}

}  // namespace

void put_panel(TermGrid& g, const explain::Panel& p, int left, int top, int cols, int rows, Ink ink,
               Ink paper, bool utf8) {
  if (cols <= 0 || rows <= 0) return;
  const bool keys = !p.keys.empty();
  const std::vector<Row> content =
      keys ? key_rows(p, cols, utf8) : figure_rows(p, cols, rows, utf8);
  for (int y = 0; y < rows; ++y) {
    if (top + y < 0 || top + y >= g.rows) continue;
    const Row* row =
        y < static_cast<int>(content.size()) ? &content[static_cast<std::size_t>(y)] : nullptr;
    for (int x = 0; x < cols; ++x) {
      if (left + x < 0 || left + x >= g.cols) continue;
      Glyph gl;
      if (row && x < static_cast<int>(row->text.size()))
        gl = row->text[static_cast<std::size_t>(x)];
      if (row && row->marked) gl.style |= kReverse;
      const bool blank = gl.ch == ' ' && !(gl.style & kReverse);
      g.cells[static_cast<std::size_t>(top + y) * g.cols + left + x] = {
          gl.ch, blank ? paper : ink, paper, blank ? std::uint8_t{0} : gl.style};
    }
  }
}

}  // namespace display::term

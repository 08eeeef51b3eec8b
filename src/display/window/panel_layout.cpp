/*
 * Turns the panel's strings into positioned rows by measuring candidate strings through a Measure.
 * lay_out comes first: it stacks the heading and then the keys or paragraphs from the top,
 * reserves the state lines at the bottom, and gives the source what lies between. place takes that
 * Sheet, picks the source rows to show with scroll_to and adds the state lines. Nothing is
 * remembered between calls, so the caller holds the Sheet and passes the last View's top back as
 * prev_top.
 */
#include "display/window/panel_layout.h"

#include <algorithm>
#include <cstddef>

namespace display::window {
namespace {

// The length of the UTF-8 sequence that starts with byte b (1 for a stray byte).
std::size_t sequence_length(unsigned char b) {
  // A continuation byte (0x80 to 0xBF) matches no case and counts as 1, so malformed text still
  // moves the caller forward.
  if ((b & 0xE0) == 0xC0) return 2;
  if ((b & 0xF0) == 0xE0) return 3;
  if ((b & 0xF8) == 0xF0) return 4;
  return 1;
}

// The code points of s, each as the view of its bytes.
std::vector<std::string_view> code_points(std::string_view s) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < s.size();) {
    // Clipped to the bytes left: a 3-byte lead with one byte after it at the end gives n = 2. n is
    // at least 1, so the loop ends. The views point into s, which has to outlive them.
    const std::size_t n = std::min(sequence_length(static_cast<unsigned char>(s[i])), s.size() - i);
    out.push_back(s.substr(i, n));
    i += n;
  }
  return out;
}

// A word wider than `width` in pieces that fit, each at least one character.
std::vector<std::string> break_word(std::string_view word, int width, Face face, const Measure& m) {
  std::vector<std::string> pieces;
  std::string piece;
  for (std::string_view cp : code_points(word)) {
    std::string longer = piece;
    longer += cp;
    // An empty piece takes its character whatever the width; otherwise a first character that is
    // too wide would push an empty row.
    if (!piece.empty() && m.width(face, longer) > width) {
      pieces.push_back(piece);
      piece = std::string(cp);
    } else {
      piece = std::move(longer);
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

// `row` ended by "…", words (or at last characters) taken off its end until it fits.
std::string with_ellipsis(std::string row, int width, Face face, const Measure& m) {
  static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
  for (;;) {
    std::string cut = row + std::string(kEllipsis);
    // An empty row returns the ellipsis alone even if that is too wide. Every other pass shortens
    // row, so the loop ends.
    if (row.empty() || m.width(face, cut) <= width) return cut;
    const std::size_t space = row.rfind(' ');
    if (space != std::string::npos && space > 0) {
      row.erase(space);
    } else {
      const std::vector<std::string_view> cps = code_points(row);
      row.erase(row.size() - cps.back().size());
    }
  }
}

std::string trim_left(std::string_view s) {
  const std::size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(s.substr(i));
}

}  // namespace

std::vector<std::string> wrap(std::string_view text, int width, Face face, const Measure& m) {
  std::vector<std::string> rows;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\n') {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
    const std::string_view word = text.substr(i, end - i);
    i = end;
    if (!line.empty()) {
      // One space joins the words whatever stood between them. At 10 pixels a character and width
      // 90, "ab cde fghi" would measure 110, so it gives the rows "ab cde" and "fghi".
      std::string longer = line + ' ';
      longer += word;
      if (m.width(face, longer) <= width) {
        line = std::move(longer);
        continue;
      }
      rows.push_back(std::move(line));
      line.clear();
    }
    if (m.width(face, word) <= width) {
      line = std::string(word);
    } else {
      std::vector<std::string> pieces = break_word(word, width, face, m);
      // The last piece stays open as the current line, so the next word can join it. back() relies
      // on break_word giving at least one piece for a word that is not empty.
      line = std::move(pieces.back());
      pieces.pop_back();
      for (std::string& p : pieces) rows.push_back(std::move(p));
    }
  }
  if (!line.empty()) rows.push_back(std::move(line));
  return rows;
}

std::vector<std::string> wrap_code(std::string_view line, int cols) {
  // Keeps the room on a continuation positive: with cols 8 and indent 3, cont is 7 and one
  // character fits. With no room the loop below would not advance.
  cols = std::max(cols, 8);
  // Tabs to spaces, columns counted in characters.
  std::string expanded;
  int col = 0;
  for (std::string_view cp : code_points(line)) {
    if (cp == "\t") {
      // Columns count from 0: a tab at column 3 adds 5 spaces, one at column 8 adds 8.
      do expanded += ' ';
      while (++col % 8 != 0);
    } else {
      expanded += cp;
      ++col;
    }
  }
  // These views point into expanded, which must not change from here on.
  const std::vector<std::string_view> cps = code_points(expanded);
  const int n = static_cast<int>(cps.size());
  if (n <= cols) return {expanded};
  int indent = 0;
  while (indent < n && cps[indent] == " ") ++indent;
  // With cols 40, an indent of 6 continues at 10, but an indent of 20 continues at 4, so a deep
  // indent does not use up the row.
  const int cont = indent >= cols / 2 ? 4 : indent + 4;
  std::vector<std::string> rows;
  auto text_of = [&](int from, int to) {
    std::string s;
    for (int q = from; q < to; ++q) s += cps[q];
    return s;
  };
  int pos = 0;
  bool first = true;
  while (pos < n) {
    const int room = first ? cols : cols - cont;
    const std::string lead = first ? std::string() : std::string(cont, ' ');
    if (n - pos <= room) {
      rows.push_back(lead + text_of(pos, n));
      break;
    }
    // The last space that can end the row: the one just past the room at the latest, never
    // inside the first row's indent.
    int brk = -1;
    // pos + room is a valid index, since more than room characters are left here. With cols 10,
    // "foo(a, bar, baz)" breaks at index 6 and then 11, giving "foo(a," and, each 4 columns in,
    // "bar," and "baz)".
    for (int q = pos + room; q > pos; --q)
      if (cps[q] == " " && (!first || q > indent)) {
        brk = q;
        break;
      }
    int end = brk >= 0 ? brk : pos + room;
    // end backs over the spaces before the break and next passes those after it, so a
    // continuation's text starts on a character. Trailing spaces take next to n and add no empty
    // row.
    int next = end;
    while (end > pos && cps[end - 1] == " ") --end;
    rows.push_back(lead + text_of(pos, end));
    while (next < n && cps[next] == " ") ++next;
    pos = next;
    first = false;
  }
  return rows;
}

int scroll_to(int prev_top, int first, int count, int total, int visible, int margin) {
  // At least 0, because std::clamp needs its bounds in order when the view holds more rows than
  // there are.
  const int max_top = std::max(0, total - visible);
  const auto clamp = [max_top](int t) { return std::clamp(t, 0, max_top); };
  if (count <= 0 || visible <= 0) return clamp(prev_top);
  const int top = clamp(prev_top);
  // Near the source's ends the margin is what there is.
  const int lo = std::max(0, first - margin), hi = std::min(total, first + count + margin);
  // Example: prev_top 0, first 12, count 1, total 40, visible 10 and margin 2 want rows 10 up to
  // 15, past the view's end at 10, so the top becomes 12 + 0 - 5 = 7.
  if (lo >= top && hi <= top + visible) return top;
  // Centring a run longer than the view would hide its beginning.
  if (count >= visible) return clamp(first);
  return clamp(first + count / 2 - visible / 2);
}

Sheet lay_out(const explain::Panel& panel, const Measure& m, int width, int height, int scale) {
  Sheet s;
  s.width = width;
  s.height = height;
  s.scale = scale;
  const int pad = kPadding * scale, gap = kGap * scale;
  const int inner = std::max(1, width - 2 * pad);
  int y = pad;
  for (std::string& r : wrap(panel.heading, inner, Face::heading, m)) {
    s.rows.push_back({Face::heading, Tone::heading, std::move(r), pad, y});
    y += m.line_height(Face::heading);
  }
  y += gap;

  s.row_height = m.line_height(Face::mono);
  s.state_rows = static_cast<int>(panel.state.size());
  // Fixed before anything else below the heading is placed, since it sets the limit for the keys,
  // paragraphs and source.
  s.state_y = height - pad - s.state_rows * s.row_height;
  // Where the parts above the state lines end.
  const int bottom = s.state_rows > 0 ? s.state_y - gap : height - pad;
  const int body_h = m.line_height(Face::body);

  if (!panel.keys.empty()) {
    int key_w = 0;
    for (const explain::Key& k : panel.keys) key_w = std::max(key_w, m.width(Face::key, k.key));
    const int does_x = pad + key_w + 2 * gap;
    const int does_w = std::max(1, width - pad - does_x);
    const int row_h = std::max(body_h, m.line_height(Face::key));
    for (const explain::Key& k : panel.keys) {
      const std::vector<std::string> does = wrap(k.does, does_w, Face::body, m);
      const int h = row_h * std::max<int>(1, static_cast<int>(does.size()));
      // A key whose text does not fit whole ends the list, and the keys after it are dropped too,
      // even shorter ones.
      if (y + h > bottom) break;
      if (!k.key.empty()) s.rows.push_back({Face::key, Tone::key, k.key, pad, y});
      for (std::size_t i = 0; i < does.size(); ++i)
        s.rows.push_back(
            {Face::body, Tone::text, does[i], does_x, y + static_cast<int>(i) * row_h});
      y += h;
    }
    // source stays empty, so place skips its source part.
    return s;
  }

  // The paragraphs, down to where the source's least rows begin.
  const int source_min = panel.source.empty() ? 0 : kMinSourceRows * s.row_height + gap;
  const int para_bottom = bottom - source_min;
  bool cut = false;
  for (std::string_view p : panel.paragraphs) {
    // The names of the routine's variables stand in backticks in the text: the panel shows
    // them without.
    std::string plain(p);
    std::erase(plain, '`');
    for (std::string& r : wrap(plain, inner, Face::body, m)) {
      if (y + body_h > para_bottom) {
        cut = true;
        break;
      }
      s.rows.push_back({Face::body, Tone::text, std::move(r), pad, y});
      y += body_h;
    }
    if (cut) break;
    y += body_h / 2;
  }
  // The last row may belong to the paragraph before the one cut. When no paragraph row fitted, the
  // last row is the heading's and stays as it is.
  if (cut && !s.rows.empty() && s.rows.back().tone == Tone::text)
    s.rows.back().text = with_ellipsis(s.rows.back().text, inner, Face::body, m);

  if (panel.source.empty()) return s;
  s.source_box = {pad, y + gap / 2, inner, std::max(0, bottom - (y + gap / 2))};
  s.visible_rows = s.source_box.h / s.row_height;
  int widest = 0;
  for (const explain::SourceLine& l : panel.source) widest = std::max(widest, l.number);
  const int advance = std::max(1, m.width(Face::mono, "0"));
  // With numbers up to 120 the column is as wide as "000"; place aligns shorter numbers to its
  // right edge.
  s.number_w = m.width(Face::mono, std::string(std::to_string(widest).size(), '0'));
  s.number_x = pad + scale * 4;
  s.text_x = s.number_x + s.number_w + advance;
  // At scale 1 with width 300, advance 7 and a number column of 14, text_x is 12 + 4 + 14 + 7 = 37
  // and cols is (288 - 37) / 7 = 35. wrap_code raises a result below 8, even a negative one, to 8.
  const int cols = (s.source_box.x + s.source_box.w - s.text_x) / advance;
  for (std::size_t i = 0; i < panel.source.size(); ++i) {
    std::vector<std::string> rows = wrap_code(panel.source[i].text, cols);
    for (std::size_t j = 0; j < rows.size(); ++j)
      s.source.push_back({static_cast<int>(i),
                          j == 0 ? std::to_string(panel.source[i].number) : std::string(),
                          std::move(rows[j])});
  }
  return s;
}

View place(const Sheet& s, const Measure& m, int marked, const std::vector<std::string>& state,
           int prev_top) {
  View v;
  v.rows = s.rows;
  // PanelView composes the groups by these indices, so the source rows have to be pushed before
  // the state lines.
  v.source_from = v.rows.size();
  const int total = static_cast<int>(s.source.size());
  if (total > 0) {
    // The marked line's rows: the source rows are in line order.
    const auto by_line = [](const SourceRow& r, int line) { return r.line < line; };
    const auto from = std::lower_bound(s.source.begin(), s.source.end(), marked, by_line);
    auto to = from;
    while (to != s.source.end() && to->line == marked) ++to;
    const int first = static_cast<int>(from - s.source.begin());
    const int count = marked >= 0 ? static_cast<int>(to - from) : 0;
    // Shrinks with the free rows: 6 visible and 3 marked give 1. A margin that cannot be met would
    // make scroll_to move a line already in view.
    const int margin = std::min(2, std::max(0, (s.visible_rows - count) / 2));
    v.top = scroll_to(prev_top, first, count, total, s.visible_rows, margin);
    const int end = std::min(total, v.top + s.visible_rows);
    for (int i = v.top; i < end; ++i) {
      const SourceRow& r = s.source[i];
      const int y = s.source_box.y + (i - v.top) * s.row_height;
      // Empty strings are skipped because a Row's text is not empty; y comes from i, so a blank
      // line still takes up its height.
      if (!r.number.empty())
        v.rows.push_back({Face::mono, Tone::number, r.number,
                          s.number_x + s.number_w - m.width(Face::mono, r.number), y});
      if (!r.text.empty()) v.rows.push_back({Face::mono, Tone::source, r.text, s.text_x, y});
    }
    // Clips the bar to the rows in view, for a wrapped line that starts above the top or runs past
    // the end.
    const int shown_from = std::max(first, v.top), shown_to = std::min(first + count, end);
    if (count > 0 && shown_from < shown_to)
      v.marked = {s.source_box.x, s.source_box.y + (shown_from - v.top) * s.row_height,
                  s.source_box.w, (shown_to - shown_from) * s.row_height};
  }
  v.state_from = v.rows.size();
  const int n = std::min(static_cast<int>(state.size()), s.state_rows);
  for (int i = 0; i < n; ++i)
    if (!state[i].empty())
      v.rows.push_back(
          {Face::mono, Tone::state, state[i], kPadding * s.scale, s.state_y + i * s.row_height});
  return v;
}

std::string panel_text(const explain::Panel& panel) {
  std::string out;
  const auto item = [&out](std::string_view what, std::string_view text) {
    out += what;
    out += ": ";
    for (char c : text) out += c == '\n' ? ' ' : c;
    out += '\n';
  };
  if (!panel.heading.empty()) item("heading", panel.heading);
  for (std::string_view p : panel.paragraphs) item("paragraph", p);
  if (!panel.source.empty()) {
    // An index outside the source, -1 included, reads as "none".
    if (panel.marked >= 0 && panel.marked < static_cast<int>(panel.source.size())) {
      const explain::SourceLine& l = panel.source[panel.marked];
      item("marked", std::to_string(l.number) + ": " + trim_left(l.text));
    } else {
      item("marked", "none");
    }
  }
  for (const std::string& s : panel.state) item("state", s);
  for (const explain::Key& k : panel.keys) item("key", k.key + ": " + k.does);
  return out;
}

}  // namespace display::window

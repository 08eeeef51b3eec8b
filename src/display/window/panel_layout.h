// Where each line of the explanation panel's text goes in the window (explain/panel.h says
// what the panel holds): the heading, the explanation's paragraphs wrapped to the panel's
// width, the routine's source in a box of its own, wrapped, with the marked line highlighted
// and scrolled into view, the live state lines at the bottom; at the menu the keys, each with
// what it does. And the panel as plain text, for the window's test hook.
//
// No SDL and no fonts: text is measured through a Measure that the caller gives (the window's
// TrueType fonts, a fixed advance in the tests); sizes are real pixels in the panel's own
// rectangle. The layout comes in two parts, so that a present pays only for what changed: a
// Sheet from the panel's fixed texts and the panel's size (laid out once per figure), and a
// View of the rows shown for the marked line and the state lines of one present.
//
// Cannot lay out more than fits: paragraphs that would leave fewer than kMinSourceRows of the
// source in view are cut, the last row shown ending in "…"; keys below the panel's bottom are
// left out; a word wider than the panel is broken between characters.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "display/window/placement.h"
#include "explain/panel.h"

namespace display::window {

// The panel's typefaces: DejaVu Sans for the heading (bold), the paragraphs and the keys
// (bold), DejaVu Sans Mono for the source and the state lines.
enum class Face { heading, body, key, mono };

// What a row's text is, for its colour.
enum class Tone {
  heading,
  text,    // paragraphs, and what a key does
  key,     // a key's name
  number,  // a source line's number
  source,
  state,
};

// Text sizes at scale 1, in pixels per em: every size is multiplied by the scale.
inline constexpr int kHeadingPx = 16, kBodyPx = 12, kMonoPx = 11;
inline constexpr int kPadding = 12;  // the panel's margin at scale 1
inline constexpr int kGap = 8;       // between its parts at scale 1
// The least number of the source's rows that the paragraphs leave in view.
inline constexpr int kMinSourceRows = 6;

// How wide text is in a face and how far apart its lines are, in real pixels.
class Measure {
 public:
  virtual ~Measure() = default;
  virtual int width(Face face, std::string_view utf8) const = 0;
  virtual int line_height(Face face) const = 0;  // > 0
};

// One line of text, its top left corner in the panel's rectangle.
struct Row {
  Face face = Face::body;
  Tone tone = Tone::text;
  std::string text;  // UTF-8, never empty
  int x = 0, y = 0;
  bool operator==(const Row&) const = default;
};

// One row of the wrapped source: a source line's first row carries its number, a long
// line's continuations do not.
struct SourceRow {
  int line = 0;        // index into Panel::source
  std::string number;  // "31" on a line's first row; empty on its continuations
  std::string text;    // may be empty (a blank line)
  bool operator==(const SourceRow&) const = default;
};

// The panel laid out from its fixed texts, for a panel of `width` x `height` at `scale`.
struct Sheet {
  int width = 0, height = 0, scale = 1;
  std::vector<Row> rows;          // the heading, the paragraphs or the keys, positioned
  std::vector<SourceRow> source;  // every row of the wrapped source
  Rect source_box;                // where the source's rows go
  int row_height = 0;             // of the source's and the state's rows
  int visible_rows = 0;           // source rows that the box holds
  int number_x = 0, text_x = 0;   // the line numbers' and the source text's left edge
  int number_w = 0;               // the line numbers' column, right-aligned in it
  int state_y = 0;                // the first state line's top
  int state_rows = 0;             // the state lines the sheet was laid out for
};

// Lays out `panel`'s heading, paragraphs, source and keys. The state lines' room is kept at
// the bottom for panel.state.size() lines; the source box takes what the paragraphs leave.
Sheet lay_out(const explain::Panel& panel, const Measure& m, int width, int height, int scale);

// The rows shown at one present, in the panel's rectangle.
struct View {
  // The sheet's rows, then from `source_from` the source rows in view, then from `state_from`
  // the state lines.
  std::vector<Row> rows;
  std::size_t source_from = 0, state_from = 0;
  Rect marked;  // the marked line's bar across the source box; empty when not in view
  int top = 0;  // the first source row in view
};

// The rows shown with source line `marked` (an index into Panel::source, -1 for none)
// highlighted and `state` at the bottom (lines beyond the sheet's state_rows left out). The
// source stays scrolled as it was (`prev_top`) while the marked line is in view, else it is
// brought into view (scroll_to).
View place(const Sheet& s, const Measure& m, int marked, const std::vector<std::string>& state,
           int prev_top);

// The first of `total` rows to show, `visible` at a time, so that rows [first, first + count)
// are in view at least `margin` rows from either edge where the view has room: `prev_top` when
// they already are, else those rows centred. Always within 0 .. max(0, total - visible). With
// count 0 (nothing marked) prev_top, kept within that range.
int scroll_to(int prev_top, int first, int count, int total, int visible, int margin);

// `text` wrapped to rows no wider than `width` in `face`: broken at spaces (newlines count as
// spaces, runs of them as one), a word wider than `width` broken between characters. No rows
// for text without a word.
std::vector<std::string> wrap(std::string_view text, int width, Face face, const Measure& m);

// A source line (tabs stopping every 8 columns) as rows of at most `cols` characters, cols >= 8:
// broken after the last space that fits where there is one past the indent, else after `cols`
// characters; a continuation starts 4 columns in from the line's own indent (just 4 when that
// indent is half the row or more). A line that fits is one row as it is.
std::vector<std::string> wrap_code(std::string_view line, int cols);

// The panel as plain text, one item a line, for a test to read what the panel shows:
//   heading: 17 · Koch Curve
//   paragraph: The Koch curve: ... (each paragraph on one line)
//   marked: 31: f_lineto(x, y);    (the marked line's number and text; "marked: none")
//   state: step 12 of 257
//   key: F1: show or hide this panel
// Only the parts the panel has; "marked" only with a source.
std::string panel_text(const explain::Panel& panel);

}  // namespace display::window

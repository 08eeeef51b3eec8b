// The explanation panel: what the displays show beside the 640 x 480 screen while a figure is
// drawn (and at the menu), worked out once from the published frame so that the window, the
// terminal and the web page say the same things. It is never part of the screen: the frame's
// pixels, the exports and the picture hashes know nothing of it.
//
// For a figure it holds the figure's number and title, its explanation (the text beside its
// routine in src/figures), the routine's own source with the line that made the latest
// drawing call marked, and the live state: steps drawn of the total, the latest call with its
// world coordinates and the pixel they map to, the pen, and for a figure that walks an index
// by its digits, that index and its digits. At the menu it holds the keys: the gallery's,
// the stepping keys and the display's own.
//
// A display builds a Panel from each frame it presents while its panel is shown (a hidden
// panel costs nothing), then lays the parts out in its own way. Everything here is plain
// text; the views point into data that lives as long as the program (the embedded texts and
// sources) or into the Panel itself.
//
// What a figure's panel holds, at the step the frame shows (while stepping back, the step's):
//   heading     "17 · Koch Curve"
//   paragraphs  the explanation's paragraphs (figures/texts.h), each one line of UTF-8 text
//               (a display wraps it), names of the routine's variables in `backticks`
//   source      every line of the routine's file, `marked` the line of the latest call (the
//               drawing calls pass the line they stand on, drawing/world.h)
//   state       "step 1,234 of 4,096" (the total as soon as the frame knows it: at once at a
//               pace, at the end at instant), then, once there was a call,
//               "f_lineto(0.1235, 0.0412) → pixel (150, 236)" (four decimals; f_line names
//               both pixels, "pixels (1, 2) to (3, 4)", unless they are one; f_putpixel its
//               colour too), "pen xto = 0.1235, yto = 0.0412", and for the figures whose
//               table entry declares a digit walk (koch, mink, sier, pytht1, tree3) the index
//               of the step, "n = 37 = 0211 (base 4)", "m = 3, n = 14 = 112 (base 3)"
// The figure's number and the step come from the frame, never from the screen; the index is
// worked out from the step count alone, so the routines say nothing of it.
//
// Relies on the figure table and texts (figures/), the frame (pc/frame.h). Cannot: explain a
// figure that is not in the figure table (its panel has only its number and state).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figures.h"
#include "pc/frame.h"

namespace explain {

// One line of the routine's source, as it stands in its file.
struct SourceLine {
  int number = 0;         // 1-based line number in the routine's file
  std::string_view text;  // without the line end; tabs as they are in the file
};

// A key and what it does, for the menu's panel: {"F5", "pause / resume"}.
struct Key {
  std::string key;
  std::string does;
};

struct Panel {
  // "17 · Koch Curve" for a figure; "Keys" at the menu.
  std::string heading;
  // The explanation's paragraphs, in order; empty at the menu.
  std::vector<std::string_view> paragraphs;
  // The routine's source, every line of its file; empty at the menu.
  std::vector<SourceLine> source;
  // Index into `source` of the line that made the latest drawing call; -1 before the first.
  int marked = -1;
  // The live state, one short line each, e.g. "step 1,234 of 4,096", "f_lineto(0.1235,
  // 0.0412) → pixel (150, 236)", "pen xto = 0.1235, yto = 0.0412", "n = 37 = 0211 (base 4)".
  // Empty at the menu.
  std::vector<std::string> state;
  // At the menu: the gallery's keys, then the stepping keys, then `display_keys`. Empty while
  // a figure is shown.
  std::vector<Key> keys;
  // The figure's menu number, 0 at the menu.
  int figure = 0;
  // What live_line() says: the step line and the latest call in short; empty at the menu.
  std::string live;
};

// The panel for `frame`. `display_keys` are the keys the display itself handles (its panel
// key, its speed key, a screenshot key), listed at the menu after the gallery's.
Panel panel_of(const pc::Frame& frame, const std::vector<Key>& display_keys);
// The same with the step controls on keys of the display's own choosing (a page that leaves
// F5 to the browser), listed in place of step_keys().
Panel panel_of(const pc::Frame& frame, const std::vector<Key>& display_keys,
               const std::vector<Key>& step_keys);

// The gallery's own keys, as the menu's panel lists them first.
std::vector<Key> gallery_keys();
// The step controls (pc/step.h) on the keys the window and the terminal give them: F2 to F8,
// Shift+F2 and Shift+F8.
std::vector<Key> step_keys();

// The index a figure walks by its digits (figures::DigitWalk), at one step of its drawing.
struct WalkedIndex {
  int level = -1;           // the level m, for a walk by levels; -1 for one run
  std::uint64_t index = 0;  // the index's value as the routine has it
  std::string digits;       // its digits, most significant first, as many as the walk has
};
// The index whose calls make step `step` (1-based; step 0 makes none) of a figure with this
// walk; none before the walk's first step or when the figure walks no index.
std::optional<WalkedIndex> walked_index(const figures::DigitWalk& walk, std::uint64_t step);

// The one line of live state that a screen reader announces (politely, at most once a second):
// the step count and the latest call, e.g. "step 1,234 of 4,096: f_lineto at pixel (150, 236)".
// Empty at the menu.
std::string live_line(const Panel& panel);

}  // namespace explain

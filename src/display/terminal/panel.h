// The explanation panel (explain/panel.h) in terminal cells, in the box that fit_panel
// (layout.h) gives it: a column beside the picture, or the whole terminal in its place. Pure:
// the panel and a box in, cells out.
//
// For a figure, from the top: the heading in bold; the explanation's paragraphs, wrapped at
// blanks to the box's width with a blank row between two, the routine's names (`n` in the
// text) in bold and without their backticks; the routine's source, each line as it stands
// (tabs to every 8th column) and cut at the box's edge, the marked line in reverse video
// across the whole width; the live state, each line wrapped with its continuation indented
// by two. A blank row goes before each part. What does not fit gives way: the heading and the
// state keep their rows; of the others the source gets at least half, as a window that holds
// the marked line in its middle where the source allows (its top before the first call), and
// the explanation what is left, cut at the end of a row. At the menu: the heading, and each
// key in bold with what it does beside it, wrapped in its own column.
//
// A cut is marked in its last cell: "…", or '>' where the terminal takes no UTF-8 (all the
// text is then ASCII, utf8.h). Every code point takes one column; a control character shows
// as '?', so that no text moves the cursor or begins a sequence.
#pragma once
#include "display/terminal/ansi.h"
#include "display/terminal/symbols.h"
#include "explain/panel.h"

namespace display::term {

// Writes the panel into the box of cols x rows cells from column left, row top of g: every
// cell of the box that lies in the grid, text in ink on paper, the rest blank in paper.
void put_panel(TermGrid& g, const explain::Panel& p, int left, int top, int cols, int rows, Ink ink,
               Ink paper, bool utf8);

}  // namespace display::term

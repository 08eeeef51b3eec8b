// The console's text as the terminal prints it, as real characters: the frame's grid of text
// cells (pc::TextCell), where a cell counts only while the frame marks it valid, that is while
// its pixels are still what the console drew. Pure: frame in, cells and runs out.
//
// A cell prints as blank (a valid blank, or a cell whose pixels are all colour 0), as text (a
// valid cell in the text colour of a character other than the blank ones) or as graphic
// (anything else: part of the picture).
#pragma once
#include <cstdint>
#include <vector>

#include "pc/frame.h"

namespace display::term {

enum class CellKind : std::uint8_t { blank, text, graphic };

// Whether the console cell prints as text; its character is then c.ch.
bool prints_as_text(const pc::TextCell& c);

// How console cell (col, row) of the frame prints (inside the console grid).
CellKind cell_kind(const pc::Frame& f, int col, int row);

// A run of text on one console row: from its first to its last text cell, with only text and
// blank cells between. The terminal prints a run as consecutive characters, blanks included,
// so a line of the menu reads as written whatever the scale.
struct TextRun {
  int row = 0, first = 0, last = 0;  // console cells first..last of row
  bool operator==(const TextRun&) const = default;
};

// The runs of text of the frame, row by row and left to right.
std::vector<TextRun> text_runs(const pc::Frame& f);

}  // namespace display::term

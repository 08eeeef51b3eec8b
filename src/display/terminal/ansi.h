// The screen's colours in a terminal's colour modes, and the SGR sequences that select them.
// Pure: colours in, numbers and bytes out.
//
// A colour is mapped on its own, never mixed with its neighbours: the pictures are thin lines
// and points of one colour on black, and a mixed colour would be neither.
// - 24-bit: the colour itself.
// - 240 of the 256 colours: the nearest of xterm's 6 x 6 x 6 cube and 24 greys (the first 16
//   are left alone, as users retheme them).
// - 16 colours: by what the colour is rather than by the nearest of some theme's values, since
//   every theme draws "yellow" differently but keeps it yellow. A colour whose channels are
//   nearly equal is a grey: black, dark grey (bright black), light grey (white) or white
//   (bright white) by its lightness. Any other colour is the hue of the channels that stand
//   out (red, green, blue, or two of them: yellow, magenta, cyan), bright when its strongest
//   channel is near full.
#pragma once
#include <cstdint>
#include <string>

#include "display/terminal/caps.h"
#include "pc/screen.h"

namespace display::term {

// One of the terminal's colours in the mode's own terms: 0xRRGGBB in 24-bit, a palette index
// otherwise; kDefaultInk is the terminal's default colour.
using Ink = std::int32_t;
inline constexpr Ink kDefaultInk = -1;

// The ANSI colour 0..15 that c is (0..7 normal, 8..15 bright).
int ansi16(pc::Rgb8 c);
// The nearest of the 256-colour palette's entries 16..255 to c.
int nearest240(pc::Rgb8 c);
// c as the mode writes it; kDefaultInk for every colour without colours (ColorMode::none).
Ink ink_of(pc::Rgb8 c, ColorMode mode);

// Appends the move of the cursor to column x, row y (from 0).
void move_to(std::string& out, int x, int y);

// Appends the SGR parameters (no ESC [ and no m) that select ink as the foreground or the
// background; not for ColorMode::none, which writes no colour.
void append_sgr(std::string& out, Ink ink, bool background, ColorMode mode);

}  // namespace display::term

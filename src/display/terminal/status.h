// The terminal's status: what it says of the stepping through a figure and of the drawing
// speed, and the bytes that show it. Pure: the frame and texts in, cells and bytes out.
//
// The text is pc::step_status() of the frame ("step 1,234 of 4,096 · paused"), followed by the
// speed's name once the speed key has been pressed in this terminal, which has no title bar
// that names it as the window's does ("step 1,234 of 4,096 · paused · slow", or "slow" alone).
// It is empty until a control is used, and the terminal then shows exactly what it always has.
//
// The renderer puts it in the terminal's last row when that row is free of the picture (always
// in pixel mode, whose image leaves the bottom row free; in symbols when the terminal has more
// rows than the picture takes), from the picture's left edge on. Else it goes in the
// terminal's title (OSC 2) as "vortaniq - " and the text: before the first such title the
// terminal's own is pushed on its title stack (XTWINOPS 22), and once there is nothing to say,
// or the program ends, kTitleRestore sets "vortaniq" and pops the pushed title back (23).
// xterm, kitty and tmux then show their title as it was; a terminal without a title stack
// keeps "vortaniq"; the Linux console has no title and ignores both.
//
// Where the locale's character set is not UTF-8, the text's middle dots are hyphens (utf8.h).
#pragma once
#include <string>
#include <string_view>

#include "display/terminal/ansi.h"
#include "display/terminal/symbols.h"
#include "pc/frame.h"

namespace display::term {

// The status for the frame; name_speed: the speed key was pressed.
std::string status_text(const pc::Frame& f, bool name_speed);

// Writes text (UTF-8) into row y of the grid from column x on, in ink on paper, cut at the
// grid's right edge; with utf8 false in ASCII (utf8.h: a middle dot is '-'). Nothing for an empty
// text.
void put_status(TermGrid& g, std::string_view text, int x, int y, Ink ink, Ink paper, bool utf8);

// The bytes that turn the terminal's title from showing the status `shown` to showing `want`
// (an empty text: the terminal's own title): nothing when they are the same.
std::string title_bytes(std::string_view want, std::string_view shown, bool utf8);

// Gives the terminal its title back after title_bytes showed a status in it.
inline constexpr char kTitleRestore[] = "\x1b]2;vortaniq\x1b\\\x1b[23;2t";

}  // namespace display::term

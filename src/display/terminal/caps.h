// What the terminal can show, decided from the environment first and, where that leaves the
// question open, from one query. Pure: the environment and the terminal's answers in, choices out.
//
// How the choice is made:
// 1. TERM=dumb cannot place the cursor: no terminal display.
// 2. Inside tmux (TMUX set): the terminal outside is asked through tmux's passthrough (DCS
//    tmux; ...), which tmux forwards only where allow-passthrough is on: sixel when that
//    terminal answers that it draws it, each image then passed through to it; symbols
//    otherwise, also when no answer comes. Inside GNU screen (STY set) or another multiplexer
//    (TERM screen* / tmux* without TMUX): symbols, no query.
// 3. The Linux console (TERM=linux): half blocks in 16 colours (8 for the background), the
//    symbols its fonts have.
// 4. kitty (KITTY_WINDOW_ID, TERM=xterm-kitty) and Ghostty (TERM=xterm-ghostty,
//    TERM_PROGRAM=ghostty): the kitty graphics protocol.
// 5. Terminals known for sixel: foot (TERM=foot*), mlterm (TERM=mlterm), WezTerm and iTerm2
//    (TERM_PROGRAM), contour (TERM=contour*).
// 6. Any other terminal is asked for its primary device attributes (ESC [ c, which every
//    VT100 descendant answers; the answer lists 4 when it draws sixels). Sixel if so, symbols
//    otherwise, also when no answer comes within the timeout.
// A sixel terminal is also asked for the largest graphic it draws now (XTSMGRAPHICS, ESC [ ? 2
// ; 1 ; 0 S; xterm answers only with all three parameters): xterm draws nothing of a larger
// image, so the picture keeps within it.
// kitty itself edits a part of an image in place (animation frames); Ghostty does not, and
// gets each changed picture whole.
// Colours for symbols: 24-bit when COLORTERM is truecolor or 24bit, TERM ends in -direct, or
// the terminal is one of those above that all have it; else 240 of the 256 colours when TERM
// names 256 colours (the first 16 are left alone: users retheme them); else 16. Symbols are
// braille (2 x 4 dots a cell, in two colours; a plain area is a blank in its colour) when the
// locale's character set is UTF-8 (LC_ALL, else LC_CTYPE, else LANG), and ASCII otherwise.
//
// The user overrides this (choose()): a mode (symbols, half blocks, ASCII, sixel, kitty) and
// a colour depth named on the command line win over what is detected. NO_COLOR (set and not
// empty) gives symbols without any colour code, unless a picture mode or a colour depth is
// named: lit dots are the terminal's own foreground on its own background.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace display::term {

enum class PixelMode { symbols, sixel, kitty };
// none: no colour codes at all, every cell in the terminal's own colours.
enum class ColorMode { truecolor, indexed240, indexed16, none };
enum class SymbolSet { braille, half_blocks, ascii };

struct Caps {
  bool usable = true;  // false: the terminal cannot be driven (TERM=dumb)
  bool ask = false;    // the environment leaves it open: ask the terminal (ESC [ c)
  PixelMode pixels = PixelMode::symbols;
  ColorMode colors = ColorMode::indexed16;
  SymbolSet symbols = SymbolSet::braille;
  bool utf8 = true;           // text above ASCII may be written as UTF-8
  bool kitty_frames = false;  // kitty: a changed region goes as an edit of the image shown
  bool passthrough = false;   // inside tmux: queries and images go to the terminal outside it
  bool operator==(const Caps&) const = default;
};

// The process's environment, name to value.
using Env = std::map<std::string, std::string>;

// What a terminal of this environment shows, as the list above chooses it.
Caps choose_caps(const Env& env);

// What the user asked for; automatic by default.
enum class ModeChoice { automatic, symbols, blocks, ascii, sixel, kitty };
enum class ColorChoice { automatic, c16, c256, c24bit };
struct Choices {
  ModeChoice mode = ModeChoice::automatic;
  ColorChoice colors = ColorChoice::automatic;
};

// The names of the command line: auto, symbols, blocks, ascii, sixel, kitty; auto, 16, 256,
// 24bit. Nothing for any other name.
std::optional<ModeChoice> parse_mode_choice(std::string_view name);
std::optional<ColorChoice> parse_color_choice(std::string_view name);

// What the terminal shows: choose_caps() with the user's choices on top. Symbols and half
// blocks need UTF-8: where the locale's character set is not, they are ASCII. A picture mode
// chosen is not asked for (a sixel terminal is still asked for its largest graphic).
Caps choose(const Env& env, const Choices& choices);

// Why the terminal shows what it does, in a few words for the user ("xterm answered that it
// draws sixels"); answered_sixel: the terminal's answer to ESC [ c listed sixel graphics.
std::string choice_reason(const Env& env, const Choices& choices, bool answered_sixel);

// The mode as the command line names it, and the colours ("24-bit colour", "no colour").
std::string mode_name(const Caps& caps);
std::string colors_name(const Caps& caps);

// The answer to ESC [ c is ESC [ ? attributes c, the attributes separated by ';'.
struct DeviceAttributes {
  bool complete = false;  // a whole answer was found
  bool sixel = false;     // attribute 4: sixel graphics
};

// The first answer to ESC [ c in bytes (which may hold typed keys and other answers too).
DeviceAttributes parse_device_attributes(std::string_view bytes);

// Where the first whole answer to ESC [ c in bytes ends (just after its 'c'): the answers before
// it are to the queries sent with it; npos when no whole answer is there.
std::size_t device_attributes_end(std::string_view bytes);

// seq wrapped in tmux's passthrough: DCS tmux ; seq with every ESC doubled ST.
std::string tmux_passthrough(std::string_view seq);

// Whether bytes hold kitty's answer to a graphics query of image id 31 (ESC _ G i=31 ; OK).
bool kitty_answered(std::string_view bytes);

// The answer to ESC [ 16 t is ESC [ 6 ; height ; width t: a cell's size in pixels.
struct CellPixels {
  int w = 0, h = 0;  // 0: no answer
};

// The first answer to ESC [ 16 t in bytes; a size of 0 or of more than 5 digits is no answer.
CellPixels parse_cell_pixels(std::string_view bytes);

// The answer to ESC [ ? 2 ; 1 ; 0 S is ESC [ ? 2 ; status ; width ; height S, status 0 when the
// terminal told its largest sixel graphic in pixels.
struct GraphicLimit {
  int w = 0, h = 0;  // 0: no answer, no limit known
};

// The first answer to ESC [ ? 2 ; 1 ; 0 S in bytes; a size of 0 or of more than 6 digits, or a
// status other than 0, is no answer.
GraphicLimit parse_graphic_limit(std::string_view bytes);

}  // namespace display::term

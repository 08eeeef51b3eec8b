// What the terminal can show, decided from the environment first and, where that leaves the
// question open, from one query. Header-only and pure, for the unit tests.
//
// How the choice is made:
// 1. TERM=dumb cannot place the cursor: no terminal display.
// 2. Inside tmux or screen (TMUX or STY set, or TERM screen* / tmux*): symbols, no query;
//    a multiplexer passes images through unreliably, if at all.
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
#pragma once
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <string_view>

namespace display::term {

enum class PixelMode { symbols, sixel, kitty };
enum class ColorMode { truecolor, indexed240, indexed16 };
enum class SymbolSet { braille, half_blocks, ascii };

struct Caps {
  bool usable = true;  // false: the terminal cannot be driven (TERM=dumb)
  bool ask = false;    // the environment leaves it open: ask the terminal (ESC [ c)
  PixelMode pixels = PixelMode::symbols;
  ColorMode colors = ColorMode::indexed16;
  SymbolSet symbols = SymbolSet::braille;
  bool utf8 = true;           // text above ASCII may be written as UTF-8
  bool kitty_frames = false;  // kitty: a changed region goes as an edit of the image shown
  bool operator==(const Caps&) const = default;
};

using Env = std::map<std::string, std::string>;

namespace detail {
inline std::string env_get(const Env& env, const char* name) {
  const auto it = env.find(name);
  return it == env.end() ? std::string() : it->second;
}
inline bool starts_with(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}
inline bool ends_with(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}
inline std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace detail

inline Caps choose_caps(const Env& env) {
  using namespace detail;
  const std::string term = env_get(env, "TERM");
  const std::string program = env_get(env, "TERM_PROGRAM");
  const std::string colorterm = lower(env_get(env, "COLORTERM"));
  Caps c;
  if (term == "dumb") {
    c.usable = false;
    return c;
  }
  std::string ctype = env_get(env, "LC_ALL");
  if (ctype.empty()) ctype = env_get(env, "LC_CTYPE");
  if (ctype.empty()) ctype = env_get(env, "LANG");
  ctype = lower(ctype);
  c.utf8 = ctype.find("utf-8") != std::string::npos || ctype.find("utf8") != std::string::npos;

  const bool multiplexer = env.count("TMUX") || env.count("STY") || starts_with(term, "screen") ||
                           starts_with(term, "tmux");
  const bool kitty = env.count("KITTY_WINDOW_ID") || term == "xterm-kitty" ||
                     term == "xterm-ghostty" || program == "ghostty";
  const bool sixel = starts_with(term, "foot") || term == "mlterm" ||
                     starts_with(term, "contour") || program == "WezTerm" || program == "iTerm.app";
  const bool linux_console = term == "linux";

  if (colorterm == "truecolor" || colorterm == "24bit" || ends_with(term, "-direct") ||
      (!multiplexer && (kitty || sixel))) {
    c.colors = ColorMode::truecolor;
  } else if (term.find("256col") != std::string::npos) {
    c.colors = ColorMode::indexed240;
  } else {
    c.colors = ColorMode::indexed16;
  }
  c.symbols = !c.utf8         ? SymbolSet::ascii
              : linux_console ? SymbolSet::half_blocks
                              : SymbolSet::braille;
  if (linux_console) c.colors = ColorMode::indexed16;

  if (multiplexer || linux_console) {
    c.pixels = PixelMode::symbols;
  } else if (kitty) {
    c.pixels = PixelMode::kitty;
    c.kitty_frames = env.count("KITTY_WINDOW_ID") || term == "xterm-kitty";
  } else if (sixel) {
    c.pixels = PixelMode::sixel;
  } else {
    c.ask = true;
  }
  return c;
}

// The answer to ESC [ c is ESC [ ? attributes c, the attributes separated by ';'.
struct DeviceAttributes {
  bool complete = false;  // a whole answer was found
  bool sixel = false;     // attribute 4: sixel graphics
};

inline DeviceAttributes parse_device_attributes(std::string_view bytes) {
  DeviceAttributes da;
  const auto start = bytes.find("\x1b[?");
  if (start == std::string_view::npos) return da;
  const auto end = bytes.find('c', start);
  if (end == std::string_view::npos) return da;
  da.complete = true;
  const std::string_view list = bytes.substr(start + 3, end - start - 3);
  std::size_t i = 0;
  while (i <= list.size()) {
    const std::size_t j = std::min(list.find(';', i), list.size());
    if (list.substr(i, j - i) == "4") da.sixel = true;
    i = j + 1;
  }
  return da;
}

namespace detail {
// The N numbers of an answer that starts with `prefix`, separated by ';' and ended by `last`,
// each of at most `max_digits` digits; false when the bytes hold no such answer.
template <std::size_t N>
bool parse_answer(std::string_view bytes, std::string_view prefix, char last, int max_digits,
                  int (&values)[N]) {
  const auto start = bytes.find(prefix);
  if (start == std::string_view::npos) return false;
  std::size_t i = start + prefix.size();
  for (std::size_t k = 0; k < N; ++k) {
    int v = 0, digits = 0;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9' && digits < max_digits) {
      v = v * 10 + (bytes[i++] - '0');
      ++digits;
    }
    if (digits == 0 || i >= bytes.size() || bytes[i] != (k + 1 < N ? ';' : last)) return false;
    values[k] = v;
    ++i;
  }
  return true;
}
}  // namespace detail

// The answer to ESC [ 16 t is ESC [ 6 ; height ; width t: a cell's size in pixels.
struct CellPixels {
  int w = 0, h = 0;  // 0: no answer
};

inline CellPixels parse_cell_pixels(std::string_view bytes) {
  int v[2] = {0, 0};
  if (!detail::parse_answer(bytes, "\x1b[6;", 't', 5, v) || v[0] <= 0 || v[1] <= 0) return {};
  return {v[1], v[0]};
}

// The answer to ESC [ ? 2 ; 1 ; 0 S is ESC [ ? 2 ; status ; width ; height S, status 0 when the
// terminal told its largest sixel graphic in pixels.
struct GraphicLimit {
  int w = 0, h = 0;  // 0: no answer, no limit known
};

inline GraphicLimit parse_graphic_limit(std::string_view bytes) {
  int v[3] = {0, 0, 0};
  if (!detail::parse_answer(bytes, "\x1b[?2;", 'S', 6, v) || v[0] != 0 || v[1] <= 0 || v[2] <= 0)
    return {};
  return {v[1], v[2]};
}

}  // namespace display::term

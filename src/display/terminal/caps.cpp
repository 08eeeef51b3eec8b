#include "display/terminal/caps.h"

#include <algorithm>
#include <cctype>

namespace display::term {
namespace {

std::string env_get(const Env& env, const char* name) {
  const auto it = env.find(name);
  return it == env.end() ? std::string() : it->second;
}
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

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

}  // namespace

Caps choose_caps(const Env& env) {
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

  const bool multiplexer = env.count("TMUX") || env.count("STY") || term.starts_with("screen") ||
                           term.starts_with("tmux");
  const bool kitty = env.count("KITTY_WINDOW_ID") || term == "xterm-kitty" ||
                     term == "xterm-ghostty" || program == "ghostty";
  const bool sixel = term.starts_with("foot") || term == "mlterm" || term.starts_with("contour") ||
                     program == "WezTerm" || program == "iTerm.app";
  const bool linux_console = term == "linux";

  if (colorterm == "truecolor" || colorterm == "24bit" || term.ends_with("-direct") ||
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

DeviceAttributes parse_device_attributes(std::string_view bytes) {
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

CellPixels parse_cell_pixels(std::string_view bytes) {
  int v[2] = {0, 0};
  if (!parse_answer(bytes, "\x1b[6;", 't', 5, v) || v[0] <= 0 || v[1] <= 0) return {};
  return {v[1], v[0]};
}

GraphicLimit parse_graphic_limit(std::string_view bytes) {
  int v[3] = {0, 0, 0};
  if (!parse_answer(bytes, "\x1b[?2;", 'S', 6, v) || v[0] != 0 || v[1] <= 0 || v[2] <= 0) return {};
  return {v[1], v[2]};
}

}  // namespace display::term

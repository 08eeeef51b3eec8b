/*
 * Decides how to draw on a terminal from its environment, the user's choices and the bytes it
 * sends back. kind_of() sorts the environment into one kind, choose_caps() derives the defaults
 * from that kind, and choose() lays the explicit choices over them. When the result has ask set,
 * the environment alone did not settle the pixel mode. The parsers at the end read terminal
 * replies out of raw bytes, and choice_reason() follows the same kinds to explain the outcome in
 * words.
 */
#include "display/terminal/caps.h"

#include <algorithm>
#include <cctype>
#include <utility>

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
  // Only the first occurrence of the prefix is tried.
  const auto start = bytes.find(prefix);
  if (start == std::string_view::npos) return false;
  std::size_t i = start + prefix.size();
  for (std::size_t k = 0; k < N; ++k) {
    int v = 0, digits = 0;
    // The digit limit keeps v from overflowing. A longer number is rejected, not cut: the next
    // byte is then a digit where a separator or the final character is required.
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

// Which rule of the list in caps.h a terminal of this environment falls under.
enum class Kind { dumb, tmux, multiplexer, linux_console, kitty, sixel, unknown };

// The order of the tests matters. Programs inside a multiplexer can inherit variables such as
// KITTY_WINDOW_ID from the terminal outside, so the multiplexers are tested before the terminals.
// With both TMUX and STY set the two are nested, which counts as a plain multiplexer and not as
// tmux.
Kind kind_of(const Env& env) {
  const std::string term = env_get(env, "TERM");
  const std::string program = env_get(env, "TERM_PROGRAM");
  if (term == "dumb") return Kind::dumb;
  if (env.count("TMUX") && !env.count("STY")) return Kind::tmux;
  if (env.count("TMUX") || env.count("STY") || term.starts_with("screen") ||
      term.starts_with("tmux"))
    return Kind::multiplexer;
  if (term == "linux") return Kind::linux_console;
  if (env.count("KITTY_WINDOW_ID") || term == "xterm-kitty" || term == "xterm-ghostty" ||
      program == "ghostty")
    return Kind::kitty;
  if (term.starts_with("foot") || term == "mlterm" || term.starts_with("contour") ||
      program == "WezTerm" || program == "iTerm.app")
    return Kind::sixel;
  return Kind::unknown;
}

// A NO_COLOR that is set but empty counts as not set.
bool no_color(const Env& env) { return !env_get(env, "NO_COLOR").empty(); }

}  // namespace

// For example, TERM=xterm-256color with LANG=en_US.UTF-8 and nothing else set gives 256 colours
// and braille symbols, with ask set because the kind is unknown.
Caps choose_caps(const Env& env) {
  const std::string term = env_get(env, "TERM");
  const std::string colorterm = lower(env_get(env, "COLORTERM"));
  const Kind kind = kind_of(env);
  Caps c;
  if (kind == Kind::dumb) {
    c.usable = false;
    return c;
  }
  // The locale variables are read in their standard precedence, and an empty one falls through to
  // the next as if unset.
  std::string ctype = env_get(env, "LC_ALL");
  if (ctype.empty()) ctype = env_get(env, "LC_CTYPE");
  if (ctype.empty()) ctype = env_get(env, "LANG");
  ctype = lower(ctype);
  c.utf8 = ctype.find("utf-8") != std::string::npos || ctype.find("utf8") != std::string::npos;

  const bool linux_console = kind == Kind::linux_console;
  if (colorterm == "truecolor" || colorterm == "24bit" || term.ends_with("-direct") ||
      kind == Kind::kitty || kind == Kind::sixel) {
    c.colors = ColorMode::truecolor;
  } else if (term.find("256col") != std::string::npos) {
    c.colors = ColorMode::indexed240;
  } else {
    c.colors = ColorMode::indexed16;
  }
  c.symbols = !c.utf8         ? SymbolSet::ascii
              : linux_console ? SymbolSet::half_blocks
                              : SymbolSet::braille;
  // This overrides the choice above, so a COLORTERM=truecolor in the environment does not give the
  // Linux console 24-bit colour.
  if (linux_console) c.colors = ColorMode::indexed16;

  // Under tmux, symbols are the starting point while the question goes through to the terminal
  // outside. Other multiplexers and the Linux console get symbols without being asked.
  if (kind == Kind::tmux) {
    c.pixels = PixelMode::symbols;
    c.ask = true;
    c.passthrough = true;
  } else if (kind == Kind::multiplexer || linux_console) {
    c.pixels = PixelMode::symbols;
  } else if (kind == Kind::kitty) {
    c.pixels = PixelMode::kitty;
    // Ghostty shares the kitty kind but gets no frame editing unless KITTY_WINDOW_ID is set.
    c.kitty_frames = env.count("KITTY_WINDOW_ID") || term == "xterm-kitty";
  } else if (kind == Kind::sixel) {
    c.pixels = PixelMode::sixel;
  } else {
    c.ask = true;
  }
  return c;
}

namespace {
// The value a table of names gives a name, if any.
template <typename T, std::size_t N>
std::optional<T> named(const std::pair<std::string_view, T> (&names)[N], std::string_view name) {
  for (const auto& [n, v] : names)
    if (n == name) return v;
  return std::nullopt;
}
}  // namespace

// Names match exactly, including case; an unknown name gives nullopt, which is distinct from the
// choice "auto".
std::optional<ModeChoice> parse_mode_choice(std::string_view name) {
  static constexpr std::pair<std::string_view, ModeChoice> names[] = {
      {"auto", ModeChoice::automatic}, {"symbols", ModeChoice::symbols},
      {"blocks", ModeChoice::blocks},  {"ascii", ModeChoice::ascii},
      {"sixel", ModeChoice::sixel},    {"kitty", ModeChoice::kitty}};
  return named(names, name);
}

std::optional<ColorChoice> parse_color_choice(std::string_view name) {
  static constexpr std::pair<std::string_view, ColorChoice> names[] = {
      {"auto", ColorChoice::automatic},
      {"16", ColorChoice::c16},
      {"256", ColorChoice::c256},
      {"24bit", ColorChoice::c24bit}};
  return named(names, name);
}

// An explicit mode clears ask, since there is nothing left to find out. The passthrough flag stays
// as choose_caps() set it, so a mode forced under tmux still carries it. An unusable terminal is
// returned before any choice is applied.
Caps choose(const Env& env, const Choices& choices) {
  Caps c = choose_caps(env);
  if (!c.usable) return c;
  const SymbolSet unicode = c.utf8 ? SymbolSet::braille : SymbolSet::ascii;
  switch (choices.mode) {
    case ModeChoice::automatic:
      break;
    case ModeChoice::symbols:
    case ModeChoice::blocks:
    case ModeChoice::ascii:
      c.pixels = PixelMode::symbols;
      c.ask = false;
      // Without a UTF-8 locale both the symbols and the blocks choices fall back to ASCII.
      c.symbols = choices.mode == ModeChoice::ascii    ? SymbolSet::ascii
                  : !c.utf8                            ? SymbolSet::ascii
                  : choices.mode == ModeChoice::blocks ? SymbolSet::half_blocks
                                                       : unicode;
      break;
    case ModeChoice::sixel:
      c.pixels = PixelMode::sixel;
      c.ask = false;
      c.kitty_frames = false;
      break;
    case ModeChoice::kitty:
      c.pixels = PixelMode::kitty;
      c.ask = false;
      // Only kitty itself is known to edit an image in place.
      c.kitty_frames = kind_of(env) == Kind::kitty && c.kitty_frames;
      break;
  }
  switch (choices.colors) {
    case ColorChoice::automatic:
      // NO_COLOR yields to an explicit colour choice, and also to an explicit sixel or kitty mode,
      // which keeps its colours. In automatic mode it also forces symbols and drops the question,
      // so that no later answer is needed for pixels.
      if (no_color(env) &&
          (choices.mode == ModeChoice::automatic || c.pixels == PixelMode::symbols)) {
        c.colors = ColorMode::none;
        if (choices.mode == ModeChoice::automatic) {
          c.pixels = PixelMode::symbols;
          c.ask = false;
        }
      }
      break;
    case ColorChoice::c16:
      c.colors = ColorMode::indexed16;
      break;
    case ColorChoice::c256:
      c.colors = ColorMode::indexed240;
      break;
    case ColorChoice::c24bit:
      c.colors = ColorMode::truecolor;
      break;
  }
  return c;
}

// The tests run in order of precedence: an explicit mode first, then NO_COLOR, then the kind of
// terminal. answered_sixel matters only for tmux and unknown terminals, the kinds for which
// choose_caps() sets ask.
std::string choice_reason(const Env& env, const Choices& choices, bool answered_sixel) {
  std::string why;
  if (choices.mode != ModeChoice::automatic) {
    why = "--terminal-mode";
  } else if (no_color(env) && choices.colors == ColorChoice::automatic) {
    why = "NO_COLOR is set";
  } else {
    switch (kind_of(env)) {
      case Kind::dumb:
        // Returning here keeps the colour suffix off the message.
        return "TERM=dumb cannot place the cursor";
      case Kind::tmux:
        why = answered_sixel ? "the terminal outside tmux answered that it draws sixels"
                             : "inside tmux, the terminal outside it did not answer (through "
                               "allow-passthrough) that it draws sixels";
        break;
      case Kind::multiplexer:
        why = "inside tmux or screen";
        break;
      case Kind::linux_console:
        why = "the Linux console (TERM=linux)";
        break;
      case Kind::kitty:
        why = "a terminal of the kitty graphics protocol (TERM, KITTY_WINDOW_ID, TERM_PROGRAM)";
        break;
      case Kind::sixel:
        why = "a terminal known for sixel (TERM, TERM_PROGRAM)";
        break;
      case Kind::unknown:
        why = answered_sixel ? "the terminal answered that it draws sixels"
                             : "the terminal did not answer that it draws sixels";
        break;
    }
  }
  if (choices.colors != ColorChoice::automatic) why += ", --colors";
  return why;
}

// The symbol set counts only when pixels is symbols. The names are the ones parse_mode_choice()
// accepts.
std::string mode_name(const Caps& caps) {
  switch (caps.pixels) {
    case PixelMode::sixel:
      return "sixel";
    case PixelMode::kitty:
      return "kitty";
    case PixelMode::symbols:
      break;
  }
  switch (caps.symbols) {
    case SymbolSet::braille:
      return "symbols";
    case SymbolSet::half_blocks:
      return "blocks";
    case SymbolSet::ascii:
      break;
  }
  return "ascii";
}

std::string colors_name(const Caps& caps) {
  switch (caps.colors) {
    case ColorMode::truecolor:
      return "24-bit colour";
    case ColorMode::indexed240:
      return "256 colours";
    case ColorMode::indexed16:
      return "16 colours";
    case ColorMode::none:
      break;
  }
  return "no colour";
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
    // For the last field find() gives npos, which min() turns into the list's length; i then
    // passes the end and the loop stops. Whole fields are compared, so in "62;4;22" the 4 matches,
    // while a 64 or a 14 would not.
    const std::size_t j = std::min(list.find(';', i), list.size());
    if (list.substr(i, j - i) == "4") da.sixel = true;
    i = j + 1;
  }
  return da;
}

// Other replies can start with the same three bytes, such as a graphics limit ending in S. A
// candidate counts only if digits and semicolons run straight up to a c; otherwise the search
// resumes after it. For ESC [?62;4c alone the result is 8, one past the c. An answer cut off
// before its c gives npos.
std::size_t device_attributes_end(std::string_view bytes) {
  for (std::size_t at = bytes.find("\x1b[?"); at != std::string_view::npos;
       at = bytes.find("\x1b[?", at + 1)) {
    std::size_t i = at + 3;
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
    if (i < bytes.size() && bytes[i] == 'c') return i + 1;
  }
  return std::string_view::npos;
}

// Inside the wrapper each ESC has to be doubled, or tmux could take the ESC of an inner sequence
// for the start of the terminator. ESC [c becomes ESC Ptmux; ESC ESC [c ESC \.
std::string tmux_passthrough(std::string_view seq) {
  std::string out = "\x1bPtmux;";
  out.reserve(seq.size() + 16);
  for (const char c : seq) {
    if (c == '\x1b') out += '\x1b';
    out += c;
  }
  return out + "\x1b\\";
}

bool kitty_answered(std::string_view bytes) {
  // The id is part of the match, so only an OK for image 31 counts.
  return bytes.find("\x1b_Gi=31;OK") != std::string_view::npos;
}

CellPixels parse_cell_pixels(std::string_view bytes) {
  int v[2] = {0, 0};
  if (!parse_answer(bytes, "\x1b[6;", 't', 5, v) || v[0] <= 0 || v[1] <= 0) return {};
  // The terminal reports height before width, so the two are swapped here: ESC [6;16;8t gives {8,
  // 16}. A missing, malformed or zero size gives an empty result.
  return {v[1], v[0]};
}

GraphicLimit parse_graphic_limit(std::string_view bytes) {
  int v[3] = {0, 0, 0};
  // The first number after the prefix is a status, and anything but 0 means the terminal did not
  // supply the limit. ESC [?2;0;1000;800S gives {1000, 800}.
  if (!parse_answer(bytes, "\x1b[?2;", 'S', 6, v) || v[0] != 0 || v[1] <= 0 || v[2] <= 0) return {};
  return {v[1], v[2]};
}

}  // namespace display::term

// Decoding what a terminal in raw mode sends for keys: plain characters, UTF-8, control keys,
// and the escape sequences of arrows and function keys. Pure (bytes in, key events out), so the
// unit tests and the fuzz target need no terminal.
//
// - A printable character is its Latin-1 code, the console font's code page; a UTF-8 sequence
//   of a code point from U+00A0 to U+00FF is that code. Other code points and malformed
//   sequences are keys without a character.
// - Enter (CR or LF) is '\n', Backspace (DEL or BS) is '\b', Tab is '\t'. The terminal's
//   interrupt, quit, suspend and end-of-file keys (as stty sets them; Ctrl+C, Ctrl+\, Ctrl+Z
//   and Ctrl+D by default) are events of their own, each where it is a control character
//   other than ESC, before Enter, Backspace and Tab; every other control key has no character.
// - The function keys F1 to F12 are keys of their own, as xterm, kitty (its legacy encoding),
//   tmux, GNU screen, rxvt and the Linux console send them:
//     F1..F4   SS3 P..S, CSI P..S (CSI 1 ; modifier P..S), CSI 11~..14~ (CSI 13~ is kitty's
//              F3), and on the Linux console ESC [ [ A..D
//     F5       CSI 15~, on the Linux console also ESC [ [ E
//     F6..F10  CSI 17~, 18~, 19~, 20~, 21~
//     F11, F12 CSI 23~, 24~
//   Of the modifiers (CSI 15 ; 2 ~ for Shift+F5, CSI 1 ; 5 P for Ctrl+F1) only Shift is kept,
//   as `shift`; Ctrl, Alt and Meta leave the key what it is. The Linux console has no
//   modifier parameter: it sends Shift+F3 to Shift+F10 as F13 to F20 (CSI 25~, 26~, 28~, 29~,
//   31~, 32~, 33~, 34~), which are those keys with Shift here, and Shift+F1 and Shift+F2 as
//   F11 and F12, which a decoder made for the Linux console takes as Shift+F1 and Shift+F2.
// - CSI I is the focus coming back (focus reporting, DECSET 1004), an event of its own; CSI O
//   (the focus gone) is dropped.
// - Any other escape sequence (CSI, SS3, Alt+key) is one key without a character, whatever its
//   length. The terminal's replies to queries (CSI with a private marker such as "ESC [ ? 62 ;
//   4 c", window reports ending in 't', and DCS, OSC, APC, PM and SOS strings) are dropped, so
//   a reply that arrives late never becomes a key.
// - The interrupt key always counts at once, also inside an unfinished sequence or string.
// - ESC alone cannot be told from the start of a sequence until more bytes come or none do:
//   pending() says so, and flush() ends the sequence after a quiet moment.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "pc/step.h"

namespace display::term {

enum class KeyKind : std::uint8_t {
  character,     // ch holds the Latin-1 code, '\n' for Enter, '\b' for Backspace
  nochar,        // a key without a character: an arrow, Insert, Alt+key, Ctrl+A
  function,      // a function key: ch holds its number, 1 for F1 to 12 for F12
  interrupt,     // Ctrl+C
  end_of_input,  // Ctrl+D
  suspend,       // Ctrl+Z
  quit,          // Ctrl+backslash
  focus,         // the terminal's window (or tmux's pane) got the focus: CSI I
};

// The terminal's own control keys, as its settings (termios c_cc: VINTR, VQUIT, VSUSP, VEOF)
// name them; 0 is none.
struct ControlKeys {
  unsigned char interrupt = 0x03, quit = 0x1c, suspend = 0x1a, end_of_input = 0x04;
};

struct KeyEvent {
  KeyKind kind = KeyKind::nochar;
  int ch = 0;
  bool shift = false;  // a function key with Shift held
  bool operator==(const KeyEvent&) const = default;
};

// What the gallery makes of a function key: F2 to F8, with Shift or not, the step controls
// (pc::step_key_of, the one map of them; Keyboard::push_step), F9 the drawing speed
// (Keyboard::step_speed), F1 the explanation panel shown or hidden (the display's own: nothing
// for the keyboard). F10, F11, F12 and any other number are keys without a character.
struct FunctionUse {
  enum class Kind : std::uint8_t { key, speed, step, panel };
  Kind kind = Kind::key;
  pc::StepKey step = pc::StepKey::pause;  // the control, for Kind::step
  bool operator==(const FunctionUse&) const = default;
};

// The use of function key `number` (1 for F1), with Shift held or not.
FunctionUse function_use(int number, bool shift = false);

class KeyDecoder {
 public:
  // linux_console: the bytes come from the Linux console (TERM=linux), whose F11 and F12 are
  // Shift+F1 and Shift+F2. controls: the terminal's control keys.
  explicit KeyDecoder(bool linux_console = false, ControlKeys controls = {})
      : linux_console_(linux_console), controls_(controls) {}

  // Decodes bytes, appending the keys they complete to out; an incomplete sequence at the end
  // waits for the next call.
  void feed(std::string_view bytes, std::vector<KeyEvent>& out);
  // True while a sequence is incomplete.
  bool pending() const { return state_ != State::ground; }
  // Ends an incomplete sequence as one key without a character (a lone ESC is the Escape
  // key); an unfinished reply string is dropped.
  void flush(std::vector<KeyEvent>& out);

 private:
  enum class State : std::uint8_t { ground, esc, csi, linux_fn, ss3, string, string_esc, utf8 };

  void step(unsigned b, std::vector<KeyEvent>& out);
  // No reply holds a Ctrl+C: one typed while a string comes in ends the string and counts.
  void interrupt_string(std::vector<KeyEvent>& out);
  // A byte outside any sequence.
  void ground(unsigned b, std::vector<KeyEvent>& out);
  // Whether b is the control key c (one that is set, and a control character but ESC).
  static bool is(unsigned b, unsigned char c) {
    return c != 0 && b == c && (c < 0x20 || c == 0x7f) && c != 0x1b;
  }

  State state_ = State::ground;
  bool reply_ = false, first_ = false;  // CSI: a private marker seen; no byte yet
  bool plain_ = true;                   // CSI: digits and separators only (a key can be named)
  bool past_first_ = false;             // CSI: the first parameter has ended
  int first_param_ = -1;                // CSI: the first parameter's value, -1 when empty
  int second_param_ = -1;               // CSI: the second (the modifier), -1 when empty
  bool past_second_ = false;            // CSI: the second parameter has ended
  bool linux_console_ = false;
  ControlKeys controls_;
  int length_ = 0;                  // bytes of the current string sequence
  int width_ = 0, need_ = 0;        // UTF-8: sequence length, continuation bytes to come
  unsigned lo_ = 0x80, hi_ = 0xbf;  // UTF-8: range of the second byte
  std::uint32_t code_ = 0;
};

}  // namespace display::term

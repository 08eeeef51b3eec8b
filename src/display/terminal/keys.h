// Decoding what a terminal in raw mode sends for keys: plain characters, UTF-8, control keys,
// and the escape sequences of arrows and function keys. Pure (bytes in, key events out), so the
// unit tests and the fuzz target need no terminal.
//
// - A printable character is its Latin-1 code, the console font's code page; a UTF-8 sequence
//   of a code point from U+00A0 to U+00FF is that code. Other code points and malformed
//   sequences are keys without a character.
// - Enter (CR or LF) is '\n', Backspace (DEL or BS) is '\b', Tab is '\t'. Ctrl+C, Ctrl+D and
//   Ctrl+Z are events of their own; every other control key has no character.
// - An escape sequence (CSI, SS3, Alt+key) is one key without a character, whatever its
//   length. The terminal's replies to queries (CSI with a private marker such as "ESC [ ? 62 ;
//   4 c", window reports ending in 't', and DCS, OSC, APC, PM and SOS strings) are dropped, so
//   a reply that arrives late never becomes a key.
// - Ctrl+C always counts at once, also inside an unfinished sequence or string.
// - ESC alone cannot be told from the start of a sequence until more bytes come or none do:
//   pending() says so, and flush() ends the sequence after a quiet moment.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace display::term {

enum class KeyKind : std::uint8_t {
  character,     // ch holds the Latin-1 code, '\n' for Enter, '\b' for Backspace
  nochar,        // a key without a character: an arrow, a function key, Alt+key, Ctrl+A
  interrupt,     // Ctrl+C
  end_of_input,  // Ctrl+D
  suspend,       // Ctrl+Z
};

struct KeyEvent {
  KeyKind kind = KeyKind::nochar;
  int ch = 0;
  bool operator==(const KeyEvent&) const = default;
};

class KeyDecoder {
 public:
  // Decodes bytes, appending the keys they complete to out; an incomplete sequence at the end
  // waits for the next call.
  void feed(std::string_view bytes, std::vector<KeyEvent>& out);
  // True while a sequence is incomplete.
  bool pending() const { return state_ != State::ground; }
  // Ends an incomplete sequence as one key without a character (a lone ESC is the Escape
  // key); an unfinished reply string is dropped.
  void flush(std::vector<KeyEvent>& out);

 private:
  enum class State : std::uint8_t { ground, esc, csi, ss3, string, string_esc, utf8 };

  void step(unsigned b, std::vector<KeyEvent>& out);
  // No reply holds a Ctrl+C: one typed while a string comes in ends the string and counts.
  void interrupt_string(std::vector<KeyEvent>& out);
  // A byte outside any sequence.
  void ground(unsigned b, std::vector<KeyEvent>& out);

  State state_ = State::ground;
  bool reply_ = false, first_ = false;  // CSI: a private marker seen; no byte yet
  int length_ = 0;                      // bytes of the current string sequence
  int width_ = 0, need_ = 0;            // UTF-8: sequence length, continuation bytes to come
  unsigned lo_ = 0x80, hi_ = 0xbf;      // UTF-8: range of the second byte
  std::uint32_t code_ = 0;
};

}  // namespace display::term

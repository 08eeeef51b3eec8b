// Decoding what a terminal in raw mode sends for keys: plain characters, UTF-8, control keys,
// and the escape sequences of arrows and function keys. It is header-only and pure (bytes in,
// key events out), so the unit tests need no terminal.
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
  void feed(std::string_view bytes, std::vector<KeyEvent>& out) {
    for (char c : bytes) step(static_cast<unsigned char>(c), out);
  }
  // True while a sequence is incomplete.
  bool pending() const { return state_ != State::ground; }
  // Ends an incomplete sequence as one key without a character (a lone ESC is the Escape
  // key); an unfinished reply string is dropped.
  void flush(std::vector<KeyEvent>& out) {
    if (state_ != State::ground && state_ != State::string && state_ != State::string_esc)
      out.push_back({KeyKind::nochar, 0});
    state_ = State::ground;
  }

 private:
  enum class State : std::uint8_t { ground, esc, csi, ss3, string, string_esc, utf8 };

  // A string sequence longer than this is no reply of ours: decoding starts over.
  static constexpr int kMaxString = 4096;

  void step(unsigned b, std::vector<KeyEvent>& out) {
    switch (state_) {
      case State::ground:
        ground(b, out);
        return;
      case State::esc:
        if (b == '[') {
          state_ = State::csi;
          reply_ = false;
          first_ = true;
        } else if (b == 'O') {
          state_ = State::ss3;
        } else if (b == 'P' || b == ']' || b == '_' || b == '^' || b == 'X') {
          state_ = State::string;
          length_ = 0;
        } else if (b == 0x1b) {
          out.push_back({KeyKind::nochar, 0});  // Escape, then a new sequence
        } else {
          out.push_back({KeyKind::nochar, 0});  // Alt+key, or Escape followed by a key
          state_ = State::ground;
          if (b < 0x20 || b == 0x7f) ground(b, out);
        }
        return;
      case State::csi:
        if (b >= 0x30 && b <= 0x3f) {
          // Parameters; a private marker first (? > < =) means a reply.
          if (first_ && (b == '?' || b == '>' || b == '<' || b == '=')) reply_ = true;
          first_ = false;
        } else if (b >= 0x20 && b <= 0x2f) {
          first_ = false;  // intermediates
        } else {
          state_ = State::ground;
          const bool final_byte = b >= 0x40 && b <= 0x7e;
          if (!final_byte || !(reply_ || b == 't')) out.push_back({KeyKind::nochar, 0});
          if (!final_byte) ground(b, out);  // a broken sequence: the byte counts on its own
        }
        return;
      case State::ss3:
        state_ = State::ground;
        out.push_back({KeyKind::nochar, 0});
        if (b < 0x20 || b == 0x7f) ground(b, out);
        return;
      case State::string:
        if (b == 0x03) {
          interrupt_string(out);
        } else if (b == 0x07 || ++length_ > kMaxString) {
          state_ = State::ground;
        } else if (b == 0x1b) {
          state_ = State::string_esc;
        }
        return;
      case State::string_esc:
        if (b == 0x03) {
          interrupt_string(out);
          return;
        }
        state_ = b == '\\' ? State::ground : State::string;
        return;
      case State::utf8:
        if ((b & 0xc0) != 0x80 || (need_ == width_ - 1 && (b < lo_ || b > hi_))) {
          out.push_back({KeyKind::nochar, 0});  // malformed: the byte starts afresh
          state_ = State::ground;
          ground(b, out);
          return;
        }
        code_ = (code_ << 6) | (b & 0x3f);
        if (--need_ == 0) {
          state_ = State::ground;
          if (code_ >= 0xa0 && code_ <= 0xff) {
            out.push_back({KeyKind::character, static_cast<int>(code_)});
          } else {
            out.push_back({KeyKind::nochar, 0});
          }
        }
        return;
    }
  }

  // No reply holds a Ctrl+C: one typed while a string comes in ends the string and counts.
  void interrupt_string(std::vector<KeyEvent>& out) {
    state_ = State::ground;
    out.push_back({KeyKind::interrupt, 0});
  }

  void ground(unsigned b, std::vector<KeyEvent>& out) {
    if (b == 0x1b) {
      state_ = State::esc;
    } else if (b == '\r' || b == '\n') {
      out.push_back({KeyKind::character, '\n'});
    } else if (b == 0x7f || b == 0x08) {
      out.push_back({KeyKind::character, '\b'});
    } else if (b == '\t') {
      out.push_back({KeyKind::character, '\t'});
    } else if (b == 0x03) {
      out.push_back({KeyKind::interrupt, 0});
    } else if (b == 0x04) {
      out.push_back({KeyKind::end_of_input, 0});
    } else if (b == 0x1a) {
      out.push_back({KeyKind::suspend, 0});
    } else if (b < 0x20) {
      out.push_back({KeyKind::nochar, 0});
    } else if (b < 0x80) {
      out.push_back({KeyKind::character, static_cast<int>(b)});
    } else if (b >= 0xc2 && b <= 0xf4) {
      // A lead byte: the bounds of the second byte exclude overlong forms, surrogates and
      // code points above U+10FFFF.
      width_ = b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
      need_ = width_ - 1;
      code_ = b & (0x7f >> width_);
      lo_ = b == 0xe0 ? 0xa0 : b == 0xf0 ? 0x90 : 0x80;
      hi_ = b == 0xed ? 0x9f : b == 0xf4 ? 0x8f : 0xbf;
      state_ = State::utf8;
    } else {
      out.push_back({KeyKind::nochar, 0});  // a stray continuation byte or an invalid lead
    }
  }

  State state_ = State::ground;
  bool reply_ = false, first_ = false;  // CSI: a private marker seen; no byte yet
  int length_ = 0;                      // bytes of the current string sequence
  int width_ = 0, need_ = 0;            // UTF-8: sequence length, continuation bytes to come
  unsigned lo_ = 0x80, hi_ = 0xbf;      // UTF-8: range of the second byte
  std::uint32_t code_ = 0;
};

}  // namespace display::term

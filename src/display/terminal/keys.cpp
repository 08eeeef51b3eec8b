#include "display/terminal/keys.h"

namespace display::term {
namespace {

// A string sequence longer than this is no reply of ours: decoding starts over.
constexpr int kMaxString = 4096;

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<KeyEvent>& out) {
  for (char c : bytes) step(static_cast<unsigned char>(c), out);
}

void KeyDecoder::flush(std::vector<KeyEvent>& out) {
  if (state_ != State::ground && state_ != State::string && state_ != State::string_esc)
    out.push_back({KeyKind::nochar, 0});
  state_ = State::ground;
}

void KeyDecoder::step(unsigned b, std::vector<KeyEvent>& out) {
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

void KeyDecoder::interrupt_string(std::vector<KeyEvent>& out) {
  state_ = State::ground;
  out.push_back({KeyKind::interrupt, 0});
}

void KeyDecoder::ground(unsigned b, std::vector<KeyEvent>& out) {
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

}  // namespace display::term

#include "display/terminal/keys.h"

#include <algorithm>

namespace display::term {
namespace {

// A string sequence longer than this is no reply of ours: decoding starts over.
constexpr int kMaxString = 4096;
// A CSI parameter beyond this names no key; larger values stay at it.
constexpr int kMaxParam = 1000;

// The function key that F1..F4's final byte P..S names, 0 for any other byte.
int f1_to_f4(unsigned final_byte) {
  return final_byte >= 'P' && final_byte <= 'S' ? static_cast<int>(final_byte - 'P') + 1 : 0;
}

// The key a complete CSI sequence of parameters only names: a function key, or none.
// `modifier` is xterm's 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8), -1 when there is none.
KeyEvent csi_key(int first_param, int modifier, unsigned final_byte, bool linux_console) {
  int number = 0;
  bool shift = modifier >= 2 && ((modifier - 1) & 1) != 0;
  if (final_byte == '~') {
    // The VT220's numbers, with gaps where its keyboard had them; from 25 on, the Linux
    // console's F13 to F20, which are its Shift+F3 to Shift+F10.
    constexpr int kTilde[][3] = {{11, 1, 0},  {12, 2, 0},  {13, 3, 0}, {14, 4, 0}, {15, 5, 0},
                                 {17, 6, 0},  {18, 7, 0},  {19, 8, 0}, {20, 9, 0}, {21, 10, 0},
                                 {23, 11, 0}, {24, 12, 0}, {25, 3, 1}, {26, 4, 1}, {28, 5, 1},
                                 {29, 6, 1},  {31, 7, 1},  {32, 8, 1}, {33, 9, 1}, {34, 10, 1}};
    for (const auto& [param, key, shifted] : kTilde)
      if (param == first_param) {
        number = key;
        shift = shift || shifted;
      }
    if (linux_console && (number == 11 || number == 12) && modifier == -1) {
      number -= 10;
      shift = true;
    }
  } else if (first_param == -1 || first_param == 1) {
    number = f1_to_f4(final_byte);
  }
  return number ? KeyEvent{KeyKind::function, number, shift} : KeyEvent{KeyKind::nochar, 0};
}

}  // namespace

FunctionUse function_use(int number, bool shift) {
  using Kind = FunctionUse::Kind;
  if (number == 1) return {Kind::panel};
  if (number == 9) return {Kind::speed};
  if (pc::StepKey k; pc::step_key_of(number, shift, &k)) return {Kind::step, k};
  return {};
}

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
        plain_ = true;
        past_first_ = false;
        first_param_ = -1;
        second_param_ = -1;
        past_second_ = false;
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
        if (b >= '0' && b <= '9') {
          const int digit = static_cast<int>(b - '0');
          if (!past_first_)
            first_param_ = std::min(std::max(first_param_, 0) * 10 + digit, kMaxParam);
          else if (!past_second_)
            second_param_ = std::min(std::max(second_param_, 0) * 10 + digit, kMaxParam);
        } else if (b == ';' || b == ':') {
          // The first ';' starts the modifier; what comes after it (a sub-parameter, an
          // event type) leaves the key what it is.
          if (past_first_) past_second_ = true;
          if (b == ':' && !past_first_) past_second_ = true;
          past_first_ = true;
        } else {
          plain_ = false;
        }
        first_ = false;
      } else if (b >= 0x20 && b <= 0x2f) {
        first_ = false;  // intermediates
        plain_ = false;
      } else if (first_ && b == '[') {
        state_ = State::linux_fn;  // the Linux console's F1..F5: ESC [ [ A..E
      } else {
        state_ = State::ground;
        const bool final_byte = b >= 0x40 && b <= 0x7e;
        if (!final_byte) {
          out.push_back({KeyKind::nochar, 0});
          ground(b, out);  // a broken sequence: the byte counts on its own
        } else if (!reply_ && plain_ && first_param_ == -1 && (b == 'I' || b == 'O')) {
          if (b == 'I') out.push_back({KeyKind::focus, 0});
        } else if (!reply_ && b != 't') {
          out.push_back(plain_ ? csi_key(first_param_, second_param_, b, linux_console_)
                               : KeyEvent{KeyKind::nochar, 0});
        }
      }
      return;
    case State::linux_fn:
      state_ = State::ground;
      if (b >= 'A' && b <= 'E') {
        out.push_back({KeyKind::function, static_cast<int>(b - 'A') + 1});
      } else {
        out.push_back({KeyKind::nochar, 0});
        if (b < 0x20 || b == 0x7f) ground(b, out);
      }
      return;
    case State::ss3:
      state_ = State::ground;
      if (const int number = f1_to_f4(b)) {
        out.push_back({KeyKind::function, number});
        return;
      }
      out.push_back({KeyKind::nochar, 0});
      if (b < 0x20 || b == 0x7f) ground(b, out);
      return;
    case State::string:
      if (is(b, controls_.interrupt)) {
        interrupt_string(out);
      } else if (b == 0x07 || ++length_ > kMaxString) {
        state_ = State::ground;
      } else if (b == 0x1b) {
        state_ = State::string_esc;
      }
      return;
    case State::string_esc:
      if (is(b, controls_.interrupt)) {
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
  } else if (is(b, controls_.interrupt)) {
    out.push_back({KeyKind::interrupt, 0});
  } else if (is(b, controls_.quit)) {
    out.push_back({KeyKind::quit, 0});
  } else if (is(b, controls_.end_of_input)) {
    out.push_back({KeyKind::end_of_input, 0});
  } else if (is(b, controls_.suspend)) {
    out.push_back({KeyKind::suspend, 0});
  } else if (b == '\r' || b == '\n') {
    out.push_back({KeyKind::character, '\n'});
  } else if (b == 0x7f || b == 0x08) {
    out.push_back({KeyKind::character, '\b'});
  } else if (b == '\t') {
    out.push_back({KeyKind::character, '\t'});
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

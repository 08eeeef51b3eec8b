#include "display/window/keys.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/keyboard.h"
#include "pc/step.h"

namespace display::window {

KeyDecision decide_key(SDL_Keycode sym, std::uint16_t mod, bool repeat) {
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool numlock = (mod & KMOD_NUM) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const KeyDecision none{};
  auto queue = [](int ch) { return KeyDecision{KeyAction::queue, ch}; };
  auto once = [&](KeyAction a) { return repeat ? none : KeyDecision{a, 0}; };
  // The step controls on F2 to F8 (pc/step.h), their key held where a control repeats.
  if (sym >= SDLK_F2 && sym <= SDLK_F8) {
    pc::StepKey k{};
    pc::step_key_of(static_cast<int>(sym - SDLK_F1) + 1, shift, &k);
    if (repeat && !pc::step_key_repeats(k)) return none;
    return KeyDecision{KeyAction::step, 0, k};
  }

  switch (sym) {
    case SDLK_F1:
      return once(KeyAction::toggle_panel);
    case SDLK_F9:
      return once(KeyAction::step_speed);
    case SDLK_F10:
      return once(KeyAction::toggle_fill);
    case SDLK_F11:
      return once(KeyAction::toggle_fullscreen);
    case SDLK_F12:
      return once(KeyAction::screenshot);
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return alt ? once(KeyAction::toggle_fullscreen) : queue('\n');
    // Characters that text input never brings, because they are control characters.
    case SDLK_BACKSPACE:
      return queue('\b');
    case SDLK_TAB:
      return queue('\t');
    // Escape has no character here, as in the terminal: in a typed line it would only make
    // the number unreadable.
    case SDLK_ESCAPE:
      return queue(pc::kNoChar);
    // On their own, modifiers and locks are no key presses.
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
    case SDLK_UNKNOWN:
      return none;
    // The keypad types digits and a point with Num Lock on, and moves the cursor without it.
    case SDLK_KP_0:
    case SDLK_KP_1:
    case SDLK_KP_2:
    case SDLK_KP_3:
    case SDLK_KP_4:
    case SDLK_KP_5:
    case SDLK_KP_6:
    case SDLK_KP_7:
    case SDLK_KP_8:
    case SDLK_KP_9:
    case SDLK_KP_PERIOD:
      return numlock && !ctrl ? none : queue(pc::kNoChar);
    case SDLK_KP_DIVIDE:
    case SDLK_KP_MULTIPLY:
    case SDLK_KP_MINUS:
    case SDLK_KP_PLUS:
      return ctrl ? queue(pc::kNoChar) : none;
    case SDLK_DELETE:
      return queue(pc::kNoChar);
    default:
      break;
  }
  // Arrows, function keys, Home, Insert and the like have no character.
  if (sym & SDLK_SCANCODE_MASK) return queue(pc::kNoChar);
  // A character key: its text comes as text input, except with Ctrl held (and no Alt, which
  // some layouts use with Ctrl for a third level), when it types nothing.
  return ctrl && !alt ? queue(pc::kNoChar) : none;
}

std::vector<explain::Key> window_keys() {
  return {
      {"F1", "show or hide this panel"},
      {"F9", "drawing speed: instant, vintage, slow"},
      {"F10", "fill the window, or whole multiples"},
      {"F11, Alt+Enter", "fullscreen and back"},
      {"F12", "save the screen as a PNG"},
  };
}

namespace {

// The first code point (the zero) of each run of ten decimal digits beyond ASCII in Unicode 14:
// Arabic-Indic, Devanagari, Thai, full-width, the mathematical ones and the others.
constexpr std::array<std::uint32_t, 65> kDigitZeros = {
    0x660,   0x6F0,   0x7C0,   0x966,   0x9E6,   0xA66,   0xAE6,   0xB66,   0xBE6,   0xC66,
    0xCE6,   0xD66,   0xDE6,   0xE50,   0xED0,   0xF20,   0x1040,  0x1090,  0x17E0,  0x1810,
    0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,
    0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0,
    0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950,
    0x11C50, 0x11D50, 0x11DA0, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2, 0x1D7EC,
    0x1D7F6, 0x1E140, 0x1E2F0, 0x1E950, 0x1FBF0,
};

// A decimal digit of another script as its value, or -1.
int other_digit(std::uint32_t cp) {
  for (const std::uint32_t zero : kDigitZeros)
    if (cp >= zero && cp < zero + 10) return static_cast<int>(cp - zero);
  return -1;
}

}  // namespace

int digit_row_key(SDL_Scancode scancode, std::uint16_t mod) {
  if (scancode < SDL_SCANCODE_1 || scancode > SDL_SCANCODE_0) return 0;
  if (mod & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI | KMOD_MODE)) return 0;
  // SDL's scancodes run 1 to 9, then 0.
  return scancode == SDL_SCANCODE_0 ? '0' : '1' + (scancode - SDL_SCANCODE_1);
}

std::vector<int> text_keys(std::string_view utf8) {
  std::vector<int> keys;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp = 0;
    std::size_t len = 0;
    if (b < 0x80) {
      cp = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      len = 4;
    } else {
      ++i;  // a stray continuation byte or an invalid lead byte
      continue;
    }
    bool ok = i + len <= utf8.size();
    for (std::size_t j = 1; ok && j < len; ++j) {
      const auto c = static_cast<unsigned char>(utf8[i + j]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are malformed too.
    static constexpr std::array<std::uint32_t, 5> kMin = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      ++i;
      continue;
    }
    i += len;
    if ((cp >= 32 && cp <= 126) || (cp >= 160 && cp <= 255)) {
      keys.push_back(static_cast<int>(cp));
    } else if (const int d = other_digit(cp); d >= 0) {
      keys.push_back('0' + d);
    } else if (cp > 255) {
      keys.push_back(pc::kNoChar);
    }
    // Control characters (below 32, 127 to 159) queue nothing.
  }
  return keys;
}

}  // namespace display::window

// What the window makes of the keyboard: each key press's decision, and the keys of typed
// text.
#ifdef VORTANIQ_HAVE_WINDOW
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <cstdint>
#include <vector>

#include "display/window/keys.h"
#include "pc/keyboard.h"

namespace {

namespace w = display::window;

struct KeyCase {
  const char* name;
  SDL_Keycode sym;
  std::uint16_t mod;
  bool repeat;
  w::KeyDecision decision;
};

class DecideKey : public testing::TestWithParam<KeyCase> {};

TEST_P(DecideKey, Decision) {
  const KeyCase c = GetParam();
  const w::KeyDecision d = w::decide_key(c.sym, c.mod, c.repeat);
  EXPECT_EQ(d, c.decision) << c.name << ": action " << static_cast<int>(d.action) << " ch " << d.ch;
}

constexpr w::KeyDecision kNone{};
constexpr w::KeyDecision queue(int ch) { return {w::KeyAction::queue, ch}; }
constexpr w::KeyDecision act(w::KeyAction a) { return {a, 0}; }

INSTANTIATE_TEST_SUITE_P(
    Keys, DecideKey,
    testing::Values(
        KeyCase{"F9", SDLK_F9, KMOD_NONE, false, act(w::KeyAction::step_speed)},
        KeyCase{"F9 held", SDLK_F9, KMOD_NONE, true, kNone},
        KeyCase{"F10", SDLK_F10, KMOD_NONE, false, act(w::KeyAction::toggle_fill)},
        KeyCase{"F10 held", SDLK_F10, KMOD_NONE, true, kNone},
        KeyCase{"F11", SDLK_F11, KMOD_NONE, false, act(w::KeyAction::toggle_fullscreen)},
        KeyCase{"F12", SDLK_F12, KMOD_NONE, false, act(w::KeyAction::screenshot)},
        KeyCase{"F12 held", SDLK_F12, KMOD_NONE, true, kNone},
        KeyCase{"Alt+Enter", SDLK_RETURN, KMOD_LALT, false, act(w::KeyAction::toggle_fullscreen)},
        KeyCase{"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_RALT, false,
                act(w::KeyAction::toggle_fullscreen)},
        KeyCase{"Alt+Enter held", SDLK_RETURN, KMOD_LALT, true, kNone},
        KeyCase{"Enter", SDLK_RETURN, KMOD_NONE, false, queue('\n')},
        KeyCase{"Enter held", SDLK_RETURN, KMOD_NONE, true, queue('\n')},
        KeyCase{"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, false, queue('\n')},
        KeyCase{"Backspace held", SDLK_BACKSPACE, KMOD_NONE, true, queue('\b')},
        KeyCase{"Tab", SDLK_TAB, KMOD_NONE, false, queue('\t')},
        KeyCase{"Escape", SDLK_ESCAPE, KMOD_NONE, false, queue(pc::kNoChar)},
        KeyCase{"digit", SDLK_1, KMOD_NONE, false, kNone},
        KeyCase{"shifted letter", SDLK_a, KMOD_LSHIFT, false, kNone},
        KeyCase{"AltGr letter", SDLK_q, KMOD_MODE, false, kNone},
        KeyCase{"Ctrl+C", SDLK_c, KMOD_LCTRL, false, queue(pc::kNoChar)},
        KeyCase{"Ctrl+Alt+Q", SDLK_q, KMOD_LCTRL | KMOD_LALT, false, kNone},
        KeyCase{"keypad 1, Num Lock on", SDLK_KP_1, KMOD_NUM, false, kNone},
        KeyCase{"keypad 1, Num Lock off", SDLK_KP_1, KMOD_NONE, false, queue(pc::kNoChar)},
        KeyCase{"keypad plus", SDLK_KP_PLUS, KMOD_NONE, false, kNone},
        KeyCase{"arrow", SDLK_UP, KMOD_NONE, false, queue(pc::kNoChar)},
        KeyCase{"F1", SDLK_F1, KMOD_NONE, false, queue(pc::kNoChar)},
        KeyCase{"Delete", SDLK_DELETE, KMOD_NONE, false, queue(pc::kNoChar)},
        KeyCase{"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, false, kNone},
        KeyCase{"Caps Lock", SDLK_CAPSLOCK, KMOD_NONE, false, kNone},
        KeyCase{"unknown key", SDLK_UNKNOWN, KMOD_NONE, false, kNone}));

struct TextCase {
  const char* name;
  const char* utf8;
  std::vector<int> keys;
};

class TextKeys : public testing::TestWithParam<TextCase> {};

TEST_P(TextKeys, Latin1OrNoChar) {
  const TextCase c = GetParam();
  EXPECT_EQ(w::text_keys(c.utf8), c.keys) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Texts, TextKeys,
                         testing::Values(TextCase{"digits", "17", {'1', '7'}},
                                         TextCase{"e acute", "\xC3\xA9", {0xE9}},
                                         TextCase{"no-break space", "\xC2\xA0", {0xA0}},
                                         TextCase{"euro sign", "\xE2\x82\xAC", {pc::kNoChar}},
                                         TextCase{"emoji", "\xF0\x9F\x98\x80x", {pc::kNoChar, 'x'}},
                                         TextCase{"control characters",
                                                  "a\x01~\x7F\xC2\x85"
                                                  "b",
                                                  {'a', '~', 'b'}},
                                         TextCase{"cut short", "9\xC3", {'9'}},
                                         TextCase{"overlong slash", "\xC0\xAF", {}},
                                         TextCase{"surrogate", "\xED\xA0\x80", {}},
                                         TextCase{"stray continuation", "\x80x", {'x'}}));

}  // namespace
#endif  // VORTANIQ_HAVE_WINDOW

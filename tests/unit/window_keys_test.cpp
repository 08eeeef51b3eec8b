// What the window makes of the keyboard: each key press's decision (the step controls
// among them), and the keys of typed text.
#ifdef VORTANIQ_HAVE_WINDOW
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "display/window/keys.h"
#include "pc/keyboard.h"

namespace {

namespace w = display::window;

// One key press and the decision expected for it. The suites below fill it by position, so the
// order of the fields must match every initializer.
struct KeyCase {
  const char* name;
  // SDL's keycode, the key as the current layout names it, unlike the scancode of the digit row
  // test, which is a position on the keyboard.
  SDL_Keycode sym;
  // A mask of KMOD_ bits, left and right apart. Two may be joined, as in KMOD_LCTRL | KMOD_LALT:
  // the result is an int, which the braces accept here only because it is a constant that fits in
  // 16 bits.
  std::uint16_t mod;
  // True for the presses a held key goes on sending. Held Enter and Backspace are queued again,
  // while a held toggle such as F10 must give no decision, or it would flip back and forth.
  bool repeat;
  w::KeyDecision decision;
};

// Holds nothing of its own: the one test body runs for each row of both suites, Keys and StepKeys.
class DecideKey : public testing::TestWithParam<KeyCase> {};

TEST_P(DecideKey, Decision) {
  const KeyCase c = GetParam();
  const w::KeyDecision d = w::decide_key(c.sym, c.mod, c.repeat);
  // Compares the whole decision, so a right action with a wrong character or step fails too. The
  // message gives the fields that came back, with the enumerators as numbers.
  EXPECT_EQ(d, c.decision) << c.name << ": action " << static_cast<int>(d.action) << " ch " << d.ch
                           << " step " << static_cast<int>(d.step);
}

// The decision with every field at its default, expected where a press is to do nothing here, as
// for a lone Shift or a plain digit.
constexpr w::KeyDecision kNone{};
// Leaves the step at its default, so a queued key that also carried some other step would fail the
// comparison.
constexpr w::KeyDecision queue(int ch) { return {w::KeyAction::queue, ch}; }
constexpr w::KeyDecision act(w::KeyAction a) { return {a, 0}; }
// The character is 0 for a step: Shift+F2 is expected as {step, 0, start}, and F2 alone as {step,
// 0, back_10pct}.
constexpr w::KeyDecision step(pc::StepKey k) { return {w::KeyAction::step, 0, k}; }

// The rows that differ in one thing show where the decision turns. Keypad 1 gives nothing with Num
// Lock on but is queued as kNoChar with it off, and keypad plus gives nothing even with it off.
// Ctrl+C is queued as kNoChar, yet Ctrl+Alt+Q gives nothing, the same as a letter with AltGr.
// Enter toggles full screen with either Alt and is a newline otherwise, Num Lock making no
// difference.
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
        KeyCase{"F1", SDLK_F1, KMOD_NONE, false, act(w::KeyAction::toggle_panel)},
        KeyCase{"F1 held", SDLK_F1, KMOD_NONE, true, kNone},
        KeyCase{"Shift+F1", SDLK_F1, KMOD_LSHIFT, false, act(w::KeyAction::toggle_panel)},
        KeyCase{"Ctrl+F1", SDLK_F1, KMOD_LCTRL, false, act(w::KeyAction::toggle_panel)},
        KeyCase{"F13", SDLK_F13, KMOD_NONE, false, queue(pc::kNoChar)},
        KeyCase{"Delete", SDLK_DELETE, KMOD_NONE, false, queue(pc::kNoChar)},
        KeyCase{"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, false, kNone},
        KeyCase{"Caps Lock", SDLK_CAPSLOCK, KMOD_NONE, false, kNone},
        KeyCase{"unknown key", SDLK_UNKNOWN, KMOD_NONE, false, kNone}));

// The step controls, F2 to F8 from back to forward. Steps and strides repeat while held;
// pause and the jumps do not. Shift turns F2 and F8 (only) into the jumps; other modifiers
// change nothing.
INSTANTIATE_TEST_SUITE_P(
    StepKeys, DecideKey,
    testing::Values(
        KeyCase{"F2", SDLK_F2, KMOD_NONE, false, step(pc::StepKey::back_10pct)},
        KeyCase{"F2 held", SDLK_F2, KMOD_NONE, true, step(pc::StepKey::back_10pct)},
        KeyCase{"F2, Caps Lock on", SDLK_F2, KMOD_CAPS, false, step(pc::StepKey::back_10pct)},
        KeyCase{"Shift+F2", SDLK_F2, KMOD_LSHIFT, false, step(pc::StepKey::start)},
        KeyCase{"Shift+F2 held", SDLK_F2, KMOD_LSHIFT, true, kNone},
        KeyCase{"F3", SDLK_F3, KMOD_NONE, false, step(pc::StepKey::back_1pct)},
        KeyCase{"F3 held", SDLK_F3, KMOD_NONE, true, step(pc::StepKey::back_1pct)},
        KeyCase{"F4", SDLK_F4, KMOD_NONE, false, step(pc::StepKey::back)},
        KeyCase{"F4 held", SDLK_F4, KMOD_NONE, true, step(pc::StepKey::back)},
        KeyCase{"Shift+F4", SDLK_F4, KMOD_RSHIFT, false, step(pc::StepKey::back)},
        KeyCase{"Ctrl+F4", SDLK_F4, KMOD_LCTRL, false, step(pc::StepKey::back)},
        KeyCase{"F5", SDLK_F5, KMOD_NONE, false, step(pc::StepKey::pause)},
        KeyCase{"F5 held", SDLK_F5, KMOD_NONE, true, kNone},
        KeyCase{"Shift+F5", SDLK_F5, KMOD_LSHIFT, false, step(pc::StepKey::pause)},
        KeyCase{"F6", SDLK_F6, KMOD_NONE, false, step(pc::StepKey::forward)},
        KeyCase{"F6 held", SDLK_F6, KMOD_NONE, true, step(pc::StepKey::forward)},
        KeyCase{"Alt+F6", SDLK_F6, KMOD_LALT, false, step(pc::StepKey::forward)},
        KeyCase{"F7", SDLK_F7, KMOD_NONE, false, step(pc::StepKey::forward_1pct)},
        KeyCase{"Shift+F7 held", SDLK_F7, KMOD_LSHIFT, true, step(pc::StepKey::forward_1pct)},
        KeyCase{"F8", SDLK_F8, KMOD_NONE, false, step(pc::StepKey::forward_10pct)},
        KeyCase{"F8 held", SDLK_F8, KMOD_NONE, true, step(pc::StepKey::forward_10pct)},
        KeyCase{"Shift+F8", SDLK_F8, KMOD_RSHIFT, false, step(pc::StepKey::end)},
        KeyCase{"Shift+F8 held", SDLK_F8, KMOD_RSHIFT, true, kNone},
        KeyCase{"Shift+F9", SDLK_F9, KMOD_LSHIFT, false, act(w::KeyAction::step_speed)}));

// The keys the panel lists for the window are the window's own: none of them goes into the
// gallery's queue or steps, each does something, and each is listed once.
TEST(WindowKeys, ListedKeysAreTheWindowsOwn) {
  // In the order window_keys() lists them, since the loop pairs the two by index. A key added to
  // that list needs its row here at the same place.
  const std::vector<std::pair<const char*, SDL_Keycode>> names = {
      {"F1", SDLK_F1}, {"F9", SDLK_F9}, {"F10", SDLK_F10}, {"F11", SDLK_F11}, {"F12", SDLK_F12}};
  const std::vector<explain::Key> keys = w::window_keys();
  // Stops the test on a mismatch, because the loop and the checks after it index both lists.
  ASSERT_EQ(keys.size(), names.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // rfind from position 0 can match only at the start, so this is a prefix test: "F11,
    // Alt+Enter" passes for "F11".
    EXPECT_EQ(keys[i].key.rfind(names[i].first, 0), 0u) << keys[i].key;
    EXPECT_FALSE(keys[i].does.empty()) << keys[i].key;
    const w::KeyDecision d = w::decide_key(names[i].second, KMOD_NONE, false);
    EXPECT_NE(d.action, w::KeyAction::none) << keys[i].key;
    EXPECT_NE(d.action, w::KeyAction::queue) << keys[i].key;
    EXPECT_NE(d.action, w::KeyAction::step) << keys[i].key;
  }
  EXPECT_EQ(keys[0].does, "show or hide this panel");
  EXPECT_EQ(keys[3].key, "F11, Alt+Enter");
}

// The digit row types digits on every layout, without a modifier.
TEST(WindowKeys, TheDigitRowTypesItsDigits) {
  const struct {
    const char* name;
    // The position of the key, not what the layout prints on it, which is what lets the digits
    // come out the same on every layout.
    SDL_Scancode scancode;
    // The lock bits leave the digit as it is; Shift, AltGr, Ctrl, Alt or the logo key turns it
    // into 0.
    std::uint16_t mod;
    // A character code, or 0 for no digit. The two can't be confused: the 0 key gives '0', which
    // is 48.
    int digit;
  } cases[] = {
      {"1", SDL_SCANCODE_1, KMOD_NONE, '1'},
      {"7", SDL_SCANCODE_7, KMOD_NONE, '7'},
      {"9", SDL_SCANCODE_9, KMOD_NONE, '9'},
      {"0, with Num Lock", SDL_SCANCODE_0, KMOD_NUM, '0'},
      {"2, with Caps Lock", SDL_SCANCODE_2, KMOD_CAPS, '2'},
      {"with Shift", SDL_SCANCODE_1, KMOD_LSHIFT, 0},
      {"with AltGr", SDL_SCANCODE_3, KMOD_MODE, 0},
      {"with Ctrl", SDL_SCANCODE_3, KMOD_RCTRL, 0},
      {"with Alt", SDL_SCANCODE_3, KMOD_LALT, 0},
      {"with the logo key", SDL_SCANCODE_3, KMOD_LGUI, 0},
      {"a letter key", SDL_SCANCODE_Q, KMOD_NONE, 0},
      {"the keypad's 1", SDL_SCANCODE_KP_1, KMOD_NONE, 0},
      {"the key beside 0", SDL_SCANCODE_MINUS, KMOD_NONE, 0},
      {"the key before 1", SDL_SCANCODE_GRAVE, KMOD_NONE, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(w::digit_row_key(c.scancode, c.mod), c.digit) << c.name;
}

// A piece of typed text as UTF-8 and the keys it should become, in order.
struct TextCase {
  const char* name;
  const char* utf8;
  // Ints rather than chars, so that 0xE9 stays 233 where char is signed. Malformed input adds no
  // entry, so it may be empty.
  std::vector<int> keys;
};

class TextKeys : public testing::TestWithParam<TextCase> {};

TEST_P(TextKeys, Latin1DigitsOrNoChar) {
  const TextCase c = GetParam();
  EXPECT_EQ(w::text_keys(c.utf8), c.keys) << c.name;
}

// Latin-1 characters keep their code: C3 A9 decodes to 0x03 << 6 | 0x29 = 0xE9. Decimal digits of
// other scripts become ASCII ones: D9 A1 is U+0661, one past the Arabic-Indic zero, hence '1'.
// Other characters give one kNoChar each, however many bytes they take. Control characters, U+0085
// among them, and malformed bytes are dropped without losing the text around them. The "b" is a
// literal of its own because \x85b would be read as one hex escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextKeys,
    testing::Values(
        TextCase{"digits", "17", {'1', '7'}}, TextCase{"e acute", "\xC3\xA9", {0xE9}},
        TextCase{"no-break space", "\xC2\xA0", {0xA0}},
        TextCase{"euro sign", "\xE2\x82\xAC", {pc::kNoChar}},
        TextCase{"Arabic-Indic 1 7", "\xD9\xA1\xD9\xA7", {'1', '7'}},
        TextCase{"full-width 0 9, then the colon after them",
                 "\xEF\xBC\x90\xEF\xBC\x99\xEF\xBC\x9A",
                 {'0', '9', pc::kNoChar}},
        TextCase{
            "mathematical bold 8, a segmented 9", "\xF0\x9D\x9F\x96\xF0\x9F\xAF\xB9", {'8', '9'}},
        TextCase{
            "the Devanagari mark before its 0", "\xE0\xA5\xA5\xE0\xA5\xA6", {pc::kNoChar, '0'}},
        TextCase{"emoji", "\xF0\x9F\x98\x80x", {pc::kNoChar, 'x'}},
        TextCase{"control characters",
                 "a\x01~\x7F\xC2\x85"
                 "b",
                 {'a', '~', 'b'}},
        TextCase{"cut short", "9\xC3", {'9'}}, TextCase{"overlong slash", "\xC0\xAF", {}},
        TextCase{"surrogate", "\xED\xA0\x80", {}}, TextCase{"stray continuation", "\x80x", {'x'}}));

}  // namespace
#endif  // VORTANIQ_HAVE_WINDOW

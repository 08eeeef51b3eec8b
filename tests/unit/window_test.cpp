// The window's decisions that need no display (sizes, keys, typed text, the tone, the
// screenshot's name), and its start-up where there is no desktop.
#ifdef VORTANIQ_HAVE_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "display/window/logic.h"
#include "display/window/window.h"
#include "pc/keyboard.h"

namespace {

namespace w = display::window;

struct ScaleCase {
  int desktop_w, desktop_h, scale;
};

class InitialScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(InitialScale, LargestWholeMultipleInFourFifths) {
  const ScaleCase c = GetParam();
  EXPECT_EQ(w::initial_scale(c.desktop_w, c.desktop_h), c.scale)
      << c.desktop_w << " x " << c.desktop_h;
}

INSTANTIATE_TEST_SUITE_P(Desktops, InitialScale,
                         testing::Values(ScaleCase{800, 600, 1},    // 80% is exactly 640 x 480
                                         ScaleCase{640, 480, 1},    // too small for 1x: still 1x
                                         ScaleCase{1920, 1080, 1},  // 2x would need 960 of 864 rows
                                         ScaleCase{1600, 1200, 2},  // exactly 1280 x 960
                                         ScaleCase{1599, 1200, 1},  // 1279 columns: one short of 2x
                                         ScaleCase{2560, 1440, 2},  // rows limit: 1152 / 480
                                         ScaleCase{7680, 4320, 7},  // columns would allow 9, rows 7
                                         ScaleCase{4000, 1000, 1},  // a wide strip: the rows decide
                                         ScaleCase{0, 0, 1},        // unknown size
                                         ScaleCase{-800, 600, 1}));  // nonsense from a driver

struct RectCase {
  int out_w, out_h;
  bool fill;
  w::Rect rect;
};

class PictureRect : public testing::TestWithParam<RectCase> {};

TEST_P(PictureRect, CentredFourThirds) {
  const RectCase c = GetParam();
  const w::Rect r = w::picture_rect(c.out_w, c.out_h, c.fill);
  EXPECT_EQ(r, c.rect) << c.out_w << " x " << c.out_h << (c.fill ? " fill" : "") << ": got " << r.x
                       << "," << r.y << " " << r.w << " x " << r.h;
  if (r.w > 0) {
    EXPECT_EQ(r.w * 3, r.h * 4) << "not 4:3";
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= c.out_w && r.y + r.h <= c.out_h);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, PictureRect,
    testing::Values(RectCase{640, 480, false, {0, 0, 640, 480}},
                    RectCase{1300, 1000, false, {10, 20, 1280, 960}},
                    RectCase{1919, 1080, false, {319, 60, 1280, 960}},
                    RectCase{640, 1000, false, {0, 260, 640, 480}},  // tall: bars above, below
                    RectCase{1919, 1080, true, {239, 0, 1440, 1080}},
                    RectCase{1280, 960, true, {0, 0, 1280, 960}},
                    RectCase{601, 300, false, {100, 0, 400, 300}},  // no whole multiple fits
                    RectCase{600, 450, false, {0, 0, 600, 450}}, RectCase{0, 480, false, {}},
                    RectCase{640, -1, true, {}}, RectCase{3, 3, true, {}}));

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

// Sign changes of a wave, counted between samples `from` and `to`.
int sign_changes(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < to; ++i) n += (s[i] > 0) != (s[i - 1] > 0);
  return n;
}

TEST(ToneGenerator, FadesInToASquareWaveOfTheFrequency) {
  constexpr int kRate = 48000, kFade = kRate * w::ToneGenerator::kFadeMs / 1000;
  w::ToneGenerator g(kRate);
  g.set(1000);
  std::vector<std::int16_t> s(kRate);
  g.fill(s.data(), kRate);
  EXPECT_FALSE(g.silent());
  EXPECT_LT(std::abs(s[0]), w::ToneGenerator::kAmplitude / 20) << "starts without a click";
  for (int i = 1; i < kFade; ++i)
    EXPECT_GE(std::abs(s[i]), std::abs(s[i - 1])) << "the fade grows, sample " << i;
  for (int i = kFade; i < kRate; ++i) ASSERT_EQ(std::abs(s[i]), w::ToneGenerator::kAmplitude) << i;
  // 1000 Hz: two sign changes a period, a period every 48 samples.
  const int changes = sign_changes(s, kFade, kRate);
  const double hz = changes / 2.0 * kRate / (kRate - kFade);
  EXPECT_NEAR(hz, 1000, 2);
  // A square wave: as long high as low.
  int high = 0;
  for (int i = kFade; i < kFade + 4800; ++i) high += s[i] > 0;
  EXPECT_EQ(high, 2400);
}

TEST(ToneGenerator, FadesOutAndStaysSilent) {
  constexpr int kRate = 44100, kFade = kRate * w::ToneGenerator::kFadeMs / 1000;
  w::ToneGenerator g(kRate);
  g.set(440);
  std::vector<std::int16_t> s(4000);
  g.fill(s.data(), 1000);
  g.set(0);
  g.fill(s.data(), 4000);
  EXPECT_GT(std::abs(s[0]), w::ToneGenerator::kAmplitude * 9 / 10) << "stops without a click";
  for (int i = 1; i < kFade; ++i) EXPECT_LE(std::abs(s[i]), std::abs(s[i - 1])) << i;
  for (int i = kFade; i < 4000; ++i) ASSERT_EQ(s[i], 0) << i;
  EXPECT_TRUE(g.silent());
}

TEST(ToneGenerator, ChangesFrequencyWithoutAFade) {
  constexpr int kRate = 48000;
  w::ToneGenerator g(kRate);
  g.set(1000);
  std::vector<std::int16_t> s(2 * kRate);
  g.fill(s.data(), kRate);
  g.set(250);
  g.fill(s.data() + kRate, kRate);
  for (int i = kRate; i < 2 * kRate; ++i)
    ASSERT_EQ(std::abs(s[i]), w::ToneGenerator::kAmplitude) << "a dip at sample " << i;
  EXPECT_NEAR(sign_changes(s, kRate, 2 * kRate) / 2.0, 250, 1);
}

TEST(ToneGenerator, InaudibleFrequenciesAndBadRatesAreSilent) {
  w::ToneGenerator g(48000);
  g.set(24000);  // half the rate: cannot be played
  std::vector<std::int16_t> s(500, 1);
  g.fill(s.data(), 500);
  EXPECT_EQ(s, std::vector<std::int16_t>(500, 0));
  EXPECT_TRUE(g.silent());
  g.set(-5);
  g.fill(s.data(), 500);
  EXPECT_EQ(s, std::vector<std::int16_t>(500, 0));

  w::ToneGenerator broken(0);
  broken.set(1000);
  broken.fill(s.data(), 500);
  EXPECT_EQ(s, std::vector<std::int16_t>(500, 0));
}

TEST(ScreenshotName, DateTimeAndNumber) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 4;  // May
  t.tm_mday = 1;
  t.tm_hour = 9;
  t.tm_min = 3;
  t.tm_sec = 7;
  EXPECT_EQ(w::screenshot_name(t), "vortaniq-2024-05-01-09-03-07.png");
  EXPECT_EQ(w::screenshot_name(t, 2), "vortaniq-2024-05-01-09-03-07-2.png");
  EXPECT_EQ(w::screenshot_name(t, 0), "vortaniq-2024-05-01-09-03-07.png");
}

// Start-up where there is no desktop to show a window on. Each case sets the environment that
// SDL reads and puts it back afterwards.
struct NoDesktopCase {
  const char* name;
  const char* video_driver;  // SDL_VIDEODRIVER, null: unset
  const char* display;       // DISPLAY, null: unset
};

class NoDesktop : public testing::TestWithParam<NoDesktopCase> {
 protected:
  void SetUp() override {
    for (const char* v : kVars)
      if (const char* old = std::getenv(v)) saved_.emplace_back(v, old);
    for (const char* v : kVars) unsetenv(v);
  }
  void TearDown() override {
    for (const char* v : kVars) unsetenv(v);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }
  static constexpr const char* kVars[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_P(NoDesktop, StartFailsAndLeavesSdlShutDown) {
  const NoDesktopCase c = GetParam();
  if (c.video_driver) setenv("SDL_VIDEODRIVER", c.video_driver, 1);
  if (c.display) setenv("DISPLAY", c.display, 1);
  auto window = display::make_window();
  EXPECT_FALSE(window->start()) << c.name;
  EXPECT_EQ(SDL_WasInit(0), 0u) << c.name << ": SDL left running";
  EXPECT_FALSE(window->start()) << c.name << ", again";
}

INSTANTIATE_TEST_SUITE_P(Environments, NoDesktop,
                         testing::Values(NoDesktopCase{"nothing set", nullptr, nullptr},
                                         NoDesktopCase{"empty DISPLAY", nullptr, ""},
                                         NoDesktopCase{"offscreen driver", "offscreen", nullptr},
                                         NoDesktopCase{"dummy driver", "dummy", nullptr}));
// A DISPLAY with no server behind it is tried by the end-to-end test: SDL's X11 driver starts
// D-Bus, whose library keeps memory to the end, which the leak checker would report here.

}  // namespace
#endif  // VORTANIQ_HAVE_WINDOW

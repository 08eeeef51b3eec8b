// The window's decisions that need no display: how big the picture is and where it stands,
// what a key press does, what typed text queues, the speaker's square wave and the
// screenshot's file name. The window (window.cpp) only carries them out through SDL.
#pragma once
#include <SDL_keycode.h>

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace display::window {

// The largest whole multiple k >= 1 of 640 x 480 that fits in 80% of a desktop of w x h;
// 1 when even 1x does not fit (or the size is unknown, <= 0).
int initial_scale(int desktop_w, int desktop_h);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// Where the 640 x 480 picture goes in an output of out_w x out_h real pixels: centred, 4:3,
// the rest black. Unless `fill`, the largest whole multiple that fits; when none fits (an
// output smaller than 640 x 480), or with `fill`, the largest 4:3 rectangle that fits. Always
// inside the output; empty (w = h = 0) for an output with no area.
Rect picture_rect(int out_w, int out_h, bool fill);

// What a key press does. Keys that type a character are left to text input (`none`), except
// the few whose character text input never brings (Enter, Backspace, Tab).
enum class KeyAction {
  none,               // nothing: a modifier alone, a lock, or a key whose text comes separately
  queue,              // queue `ch` (a character, or pc::kNoChar for a key without one)
  step_speed,         // F9: instant, vintage, slow, instant ...
  toggle_fill,        // F10
  toggle_fullscreen,  // F11, Alt+Enter
  screenshot,         // F12
};

struct KeyDecision {
  KeyAction action = KeyAction::none;
  int ch = 0;  // for `queue`
  bool operator==(const KeyDecision&) const = default;
};

// A key went down (`repeat`: held down and repeating). The window's own keys act once per
// press, not on repeat; queued keys repeat.
KeyDecision decide_key(SDL_Keycode sym, std::uint16_t mod, bool repeat);

// The keys that a text input event queues: each code point of the UTF-8 text that the PC's
// Latin-1 font can show (32..126, 160..255) as that character; a code point beyond Latin-1 as
// a key without a character. Control characters and malformed bytes queue nothing.
std::vector<int> text_keys(std::string_view utf8);

// The speaker: a square wave of the current frequency, 16-bit mono, faded in and out over
// kFadeMs so that starting and stopping it does not click. A change of frequency while it
// sounds keeps the wave going. Frequencies of half the sample rate and above are inaudible
// and play as silence.
class ToneGenerator {
 public:
  static constexpr int kFadeMs = 4;
  static constexpr std::int16_t kAmplitude = 6000;

  explicit ToneGenerator(int sample_rate);
  void set(int hz);  // 0: fade out and stay silent
  void fill(std::int16_t* out, int samples);
  bool silent() const { return gain_ == 0 && target_ == 0; }

 private:
  int rate_;
  int fade_samples_;
  double step_ = 0;   // phase advance per sample (hz / rate) of the wave that sounds
  double phase_ = 0;  // 0..1: high in the first half of a period
  int gain_ = 0;      // 0..fade_samples_
  int target_ = 0;    // fade_samples_ while a tone is on, else 0
};

// The screenshot's file name for local time t: "vortaniq-2024-05-01-12-34-56.png", and for
// n > 1 (a name already taken in that second) "vortaniq-2024-05-01-12-34-56-2.png".
std::string screenshot_name(const std::tm& t, int n = 1);

}  // namespace display::window

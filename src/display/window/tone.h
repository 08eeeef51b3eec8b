// The window's speaker: the tone the gallery asks for, as the samples an audio device plays.
// No SDL: the window's audio callback calls fill().
#pragma once
#include <cstdint>

namespace display::window {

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

}  // namespace display::window

#include "display/window/tone.h"

#include <algorithm>

namespace display::window {

ToneGenerator::ToneGenerator(int sample_rate)
    : rate_(sample_rate > 0 ? sample_rate : 1),
      fade_samples_(std::max(1, rate_ * kFadeMs / 1000)) {}

void ToneGenerator::set(int hz) {
  if (hz > 0 && hz < rate_ / 2) {
    step_ = static_cast<double>(hz) / rate_;
    target_ = fade_samples_;
  } else {
    target_ = 0;  // the wave keeps its frequency while it fades out
  }
}

void ToneGenerator::fill(std::int16_t* out, int samples) {
  for (int i = 0; i < samples; ++i) {
    if (gain_ < target_) {
      ++gain_;
    } else if (gain_ > target_) {
      --gain_;
    }
    if (gain_ == 0 && target_ == 0) {
      phase_ = 0;  // silent: the next tone starts at the beginning of a period
      out[i] = 0;
      continue;
    }
    const int level = kAmplitude * gain_ / fade_samples_;
    out[i] = static_cast<std::int16_t>(phase_ < 0.5 ? level : -level);
    phase_ += step_;
    if (phase_ >= 1) phase_ -= 1;
  }
}

}  // namespace display::window

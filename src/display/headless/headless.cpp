/*
 * Plays a script of ints to a keyboard queue and keeps a virtual clock that only presents and
 * waits advance. Characters are stored as their codes, and special events as negative markers,
 * some followed by an operand. wait() decodes the entry at next_, and keys_left() must skip
 * operands in the same way.
 */
#include "display/headless/headless.h"

#include <algorithm>

namespace display {

Headless::Headless(std::string_view keys, bool detected) : detected_(detected) { type(keys); }

void Headless::type(std::string_view keys) {
  for (char c : keys) script_.push_back(static_cast<unsigned char>(c));
}

void Headless::press_nochar() { script_.push_back(pc::kNoChar); }

void Headless::press_speed_key() { script_.push_back(kSpeedKey); }

// Each control has its own marker, counting down from kStepKey: control 2 is stored as -1102,
// which wait() turns back into 2.
void Headless::press_step_key(pc::StepKey k) { script_.push_back(kStepKey - static_cast<int>(k)); }

void Headless::idle(int ms) {
  if (ms <= 0) return;
  script_.push_back(kIdle);
  script_.push_back(ms);
}

void Headless::close(int status) {
  script_.push_back(kClose);
  script_.push_back(status);
}

std::size_t Headless::keys_left() const {
  std::size_t n = 0;
  for (std::size_t i = next_; i < script_.size(); ++i) {
    if (script_[i] == kClose || script_[i] == kIdle) {
      ++i;  // its status, its time
    } else {
      ++n;
    }
  }
  return n;
}

bool Headless::start() {
  if (!detected_) return false;
  started_ = true;
  ++starts_;
  return true;
}

void Headless::stop() { started_ = false; }

void Headless::present(const pc::Frame& frame) {
  ++presents_;
  clock_ms_ += static_cast<std::uint64_t>(present_ms > 0 ? present_ms : 0);
  if (on_present) on_present(frame);
}

// An idle time is consumed in place: idle(50) under waits of 20 ms leaves 30, then 10, then 0, and
// only then does next_ pass both entries. The return keeps the timeout from being counted twice.
void Headless::wait(pc::Keyboard& kb, int timeout_ms) {
  if (next_ < script_.size() && script_[next_] == kIdle) {
    int& left = script_[next_ + 1];
    const int spent = timeout_ms < 0 ? left : std::min(left, timeout_ms);
    clock_ms_ += static_cast<std::uint64_t>(spent);
    left -= spent;
    if (left == 0) next_ += 2;
    return;
  }
  if (next_ == script_.size()) {
    kb.end();
  } else if (script_[next_] == kClose) {
    kb.push_exit(script_[next_ + 1]);
    next_ += 2;
  } else if (script_[next_] == kSpeedKey) {
    kb.step_speed();
    ++next_;
  } else if (script_[next_] <= kStepKey && script_[next_] > kStepKey - kStepKeys) {
    kb.push_step(static_cast<pc::StepKey>(kStepKey - script_[next_++]));
  } else {
    kb.push(script_[next_++]);
  }
  if (timeout_ms > 0) clock_ms_ += static_cast<std::uint64_t>(timeout_ms);
}

void Headless::tone(int hz) {
  tones_.emplace_back(clock_ms_, hz);
  if (on_tone) on_tone(hz);
}

}  // namespace display

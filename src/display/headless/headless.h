// The headless display: the screen stays in memory, keys come from a script, and the clock is
// virtual, so delay() costs no time. Tests drive whole sessions of the gallery with it, and
// the export tool draws on it.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/display.h"

namespace display {

class Headless : public pc::Display {
 public:
  // keys: typed characters ('\n' is Enter). detected = false makes start() fail, as when no
  // graphics hardware is found.
  explicit Headless(std::string_view keys = {}, bool detected = true);

  void type(std::string_view keys);    // more typed characters
  void press_nochar();                 // a key without a character (an arrow, F1)
  void press_speed_key();              // the key that steps the drawing speed (F9)
  void press_step_key(pc::StepKey k);  // a step control (pc/step.h), never queued
  // Nothing comes for `ms` milliseconds of the virtual clock: the waits meanwhile hand
  // nothing over and spend that time (a wait with no limit spends the rest at once).
  void idle(int ms);
  // The device goes away after the keys typed so far (the window is closed): the wait that
  // comes to it pushes an exit event with this status.
  void close(int status);

  bool start() override;
  void stop() override;
  void present(const pc::Frame& frame) override;
  // Hands the next scripted key to the queue, one a call as a person types; with none left,
  // marks the end of input. Advances the virtual clock by the timeout (within an idle time,
  // by as much of it as the timeout takes).
  void wait(pc::Keyboard& kb, int timeout_ms) override;
  void tone(int hz) override;
  std::uint64_t now_ms() override { return clock_ms_; }

  // Called with the frame at every present, for tests that look at what a user would see.
  std::function<void(const pc::Frame&)> on_present;
  // Called with every tone that starts or stops (0), for tests that look at the beeps.
  std::function<void(int hz)> on_tone;
  // Virtual milliseconds that every present takes, as a slow renderer's would.
  int present_ms = 0;

  // What happened, for tests.
  bool started() const { return started_; }
  int starts() const { return starts_; }
  int presents() const { return presents_; }
  std::size_t keys_left() const;  // scripted keys not yet handed over (a close is no key)
  const std::vector<std::pair<std::uint64_t, int>>& tones() const { return tones_; }  // (ms, hz)

 private:
  static constexpr int kClose = -1000;     // in the script: close(), its status follows
  static constexpr int kSpeedKey = -1001;  // in the script: the speed key, never queued
  static constexpr int kIdle = -1002;      // in the script: idle(), the milliseconds follow
  // In the script: the step control k is kStepKey - k, never queued.
  static constexpr int kStepKey = -1100;
  static constexpr int kStepKeys = static_cast<int>(pc::StepKey::end) + 1;
  std::vector<int> script_;
  std::size_t next_ = 0;
  bool detected_;
  bool started_ = false;
  int starts_ = 0;
  int presents_ = 0;
  std::uint64_t clock_ms_ = 0;
  std::vector<std::pair<std::uint64_t, int>> tones_;
};

}  // namespace display

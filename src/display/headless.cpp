/*
 * Plays a script of key codes to a keyboard queue, one a wait, and logs what is done to the
 * display. The index next_ only moves forward, so keys added later follow those still unread.
 */
#include "display/headless.h"

namespace pc {

Headless::Headless(std::string_view keys, bool detected) : detected_(detected) { type(keys); }

void Headless::type(std::string_view keys) {
  for (char c : keys) script_.push_back(static_cast<unsigned char>(c));
}

void Headless::press_nochar() { script_.push_back(kNoChar); }

std::size_t Headless::keys_left() const { return script_.size() - next_; }

bool Headless::start() {
  if (!detected_) return false;
  started_ = true;
  ++starts_;
  return true;
}

void Headless::stop() { started_ = false; }

void Headless::present(const Screen& screen) {
  ++presents_;
  if (on_present) on_present(screen);
}

// The clock advances by the whole timeout even when a key was ready; a zero or negative timeout
// leaves it alone.
void Headless::wait(Keyboard& kb, int timeout_ms) {
  if (next_ == script_.size()) {
    kb.end();
  } else {
    kb.push(script_[next_++]);
  }
  if (timeout_ms > 0) clock_ms_ += static_cast<std::uint64_t>(timeout_ms);
}

void Headless::tone(int hz) { tones_.emplace_back(clock_ms_, hz); }

}  // namespace pc

/*
 * Maps function keys to step controls and words the stepping state for display, working from the
 * arguments alone, without the current machine.
 */
#include "pc/step.h"

namespace pc {

std::string group_thousands(std::uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the count of digits left divides by three: 1234567 gets
    // them at i = 1 (6 left) and i = 4 (3 left). Without i > 0, 123456 would begin with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

bool step_key_of(int function_key, bool shift, StepKey* k) {
  switch (function_key) {
    case 2:
      *k = shift ? StepKey::start : StepKey::back_10pct;
      return true;
    case 3:
      *k = StepKey::back_1pct;
      return true;
    case 4:
      *k = StepKey::back;
      return true;
    case 5:
      *k = StepKey::pause;
      return true;
    case 6:
      *k = StepKey::forward;
      return true;
    case 7:
      *k = StepKey::forward_1pct;
      return true;
    case 8:
      *k = shift ? StepKey::end : StepKey::forward_10pct;
      return true;
    default:
      return false;
  }
}

bool step_key_repeats(StepKey k) {
  // Repeating pause would flip it on and off while the key is held.
  return k != StepKey::pause && k != StepKey::start && k != StepKey::end;
}

std::string step_status(const Stepping& s) {
  if (!s.figure) return s.paused ? "paused" : "";
  if (!s.paused && !s.stepped) return "";
  std::string text = "step " + group_thousands(s.step) + " of " + group_thousands(s.total);
  if (s.paused) text += " \u00b7 paused";
  return text;
}

}  // namespace pc

#include "pc/step.h"

namespace pc {

std::string group_thousands(std::uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string step_status(const Stepping& s) {
  if (!s.figure) return s.paused ? "paused" : "";
  if (!s.paused && !s.stepped) return "";
  std::string text = "step " + group_thousands(s.step) + " of " + group_thousands(s.total);
  if (s.paused) text += " \u00b7 paused";
  return text;
}

}  // namespace pc

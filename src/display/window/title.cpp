/*
 * Builds the title by appending each part that is not empty behind its own separator, so none is
 * left dangling.
 */
#include "display/window/title.h"

namespace display::window {

std::string title(pc::Speed speed, const pc::Stepping& stepping, std::string_view notice) {
  std::string t = kName;
  const auto add = [&t](std::string_view part) {
    if (!part.empty()) (t += " - ") += part;
  };
  if (speed != pc::Speed::instant) add(pc::speed_name(speed));
  add(pc::step_status(stepping));
  add(notice);
  return t;
}

}  // namespace display::window

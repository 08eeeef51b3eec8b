// The window's title: the program's name, the drawing speed when it is not instant, where the
// stepping through a figure stands when there is something to say (pc::step_status), and a
// passing notice (where a screenshot went). Wording only, no SDL: the window sets it.
#pragma once
#include <string>
#include <string_view>

#include "pc/pace.h"
#include "pc/step.h"

namespace display::window {

inline constexpr const char* kName = "vortaniq";  // the window's name, and the whole title at first

// The parts that say something, in this order, joined by " - " (UTF-8):
//   "vortaniq"
//   "vortaniq - slow"
//   "vortaniq - slow - step 1,234 of 4,096 · paused"
//   "vortaniq - paused - saved ~/Pictures/vortaniq/vortaniq-2026-12-22-15-04-05.png"
// An empty notice, like an empty step status, adds nothing.
std::string title(pc::Speed speed, const pc::Stepping& stepping, std::string_view notice);

}  // namespace display::window

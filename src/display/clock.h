// The host's monotonic clock, as the displays that keep real time tell it (pc::Input::now_ms).
// It never goes back and does not follow changes of the wall clock; it starts at some
// unspecified moment.
#pragma once
#include <cstdint>

namespace display {

// Milliseconds on the steady clock.
std::uint64_t steady_ms();

}  // namespace display

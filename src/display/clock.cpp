/*
 * Reads std::chrono's steady clock as whole milliseconds, dropping any fraction.
 */
#include "display/clock.h"

#include <chrono>

namespace display {

std::uint64_t steady_ms() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace display

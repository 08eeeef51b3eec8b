/*
 * Blocks through repeated machine waits until one fixed deadline.
 */
#include "pc/clock.h"

#include <cstdint>

#include "pc/machine.h"

void delay(int ms) {
  auto& m = pc::machine();
  pc::Input* in = m.input();
  if (!in || ms <= 0) return;
  const std::uint64_t end = in->now_ms() + static_cast<std::uint64_t>(ms);
  // The remainder stays above 0; a negative timeout would mean no limit.
  for (std::uint64_t now = in->now_ms(); now < end; now = in->now_ms())
    m.wait(static_cast<int>(end - now));
}

#include "pc/random.h"

#include <cstdint>
#include <ctime>

#include "pc/machine.h"

namespace pc {

// The generator is the linear congruential one of the C standard's example rand():
// 31 bits of state stepped by 1103515245 and 12345, with bits 16..30 as the value.
void seed_random(unsigned seed) { machine().rng = seed; }

int next_random() {
  auto& s = machine().rng;
  s = s * 1103515245u + 12345u;
  return static_cast<int>((s / 65536u) % 32768u);
}

}  // namespace pc

int random(int n) {
  // The 32-bit signed product wraps like the platform's; C++20 makes the narrowing modular.
  const auto product = static_cast<std::int32_t>(static_cast<std::int64_t>(pc::next_random()) * n);
  return product / 32768;
}

void randomize() {
  const auto& fixed = pc::machine().desc().fixed_seed;
  pc::seed_random(fixed ? *fixed : static_cast<unsigned>(std::time(nullptr)) & 0xFFFFu);
}

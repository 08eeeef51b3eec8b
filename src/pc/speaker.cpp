// The speaker, the delay and the random generator.
#include "pc/speaker.h"

#include <cstdint>
#include <ctime>

#include "pc/machine.h"

void sound(int hz) {
  auto& m = pc::machine();
  m.tone_hz = hz > 0 ? hz : 0;
  if (m.display) m.display->tone(m.tone_hz);
}

void nosound() { sound(0); }

void delay(int ms) {
  auto& m = pc::machine();
  pc::Display* d = m.input();
  if (!d || ms <= 0) return;
  m.sync();
  // Keys that arrive meanwhile are queued; the delay itself is not cut short.
  const std::uint64_t end = d->now_ms() + static_cast<std::uint64_t>(ms);
  for (std::uint64_t now = d->now_ms(); now < end; now = d->now_ms())
    d->wait(m.kb, static_cast<int>(end - now));
}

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

void randomize() { pc::seed_random(static_cast<unsigned>(std::time(nullptr)) & 0xFFFFu); }

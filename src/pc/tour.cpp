/*
 * Holds the speed and the tour flag for the object's lifetime, and times the pause between figures
 * without taking keys from the queue.
 */
#include "pc/tour.h"

#include <cstdint>

#include "pc/machine.h"

namespace pc {

Tour::Tour() : before_(machine().pace.speed()) {
  machine().set_speed(Speed::vintage);
  machine().set_tour(true);
}

Tour::~Tour() {
  machine().set_tour(false);
  machine().set_speed(before_);
}

bool Tour::hold(int ms) const {
  Machine& m = machine();
  Input* in = m.input();
  if (!in) return true;
  // A negative ms becomes 0 here, as the cast would make it a huge span.
  const auto span = static_cast<std::uint64_t>(ms > 0 ? ms : 0);
  std::uint64_t end = in->now_ms() + span;
  for (;;) {
    m.check_exit();
    if (!m.kb.empty() || m.kb.ended()) return true;
    const std::uint64_t now = in->now_ms();
    const bool paused = m.steps.state().paused;
    if (paused) {
      end = now + span;  // held for as long as the pause lasts, then the full time
    } else if (now >= end) {
      return false;
    }
    // Unpaused, now < end holds here, so the unsigned difference cannot wrap.
    if (!m.wait(paused ? -1 : static_cast<int>(end - now))) return true;
  }
}

}  // namespace pc

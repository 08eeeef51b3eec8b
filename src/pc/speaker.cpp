#include "pc/speaker.h"

#include "pc/machine.h"

void sound(int hz) {
  auto& m = pc::machine();
  m.tone_hz = hz > 0 ? hz : 0;
  if (m.display()) m.display()->tone(m.tone_hz);
}

void nosound() { sound(0); }

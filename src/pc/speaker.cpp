#include "pc/speaker.h"

#include "pc/machine.h"

void sound(int hz) {
  auto& m = pc::machine();
  if (m.display()) m.display()->tone(hz > 0 ? hz : 0);
}

void nosound() { sound(0); }

#include "pc/speaker.h"

#include "pc/machine.h"

void sound(int hz) {
  auto& m = pc::machine();
  if (!m.display()) return;
  // What a tone marks is on the screen when it starts: the finished figure is presented
  // first, so that the time presenting takes is not heard as a longer beep.
  if (hz > 0) m.sync();
  m.display()->tone(hz > 0 ? hz : 0);
}

void nosound() { sound(0); }

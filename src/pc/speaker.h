// The PC speaker of the PC stand-in.
#pragma once

void sound(int hz);  // starts a tone
void nosound();      // silence

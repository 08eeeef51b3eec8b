// The PC speaker of the PC stand-in.
#pragma once

// Starts a tone, once the screen as drawn is presented (a change since the last present).
void sound(int hz);
void nosound();  // silence

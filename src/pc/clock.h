// Time on the PC stand-in: the display's clock (virtual when headless).
#pragma once

// Waits ms milliseconds; keys that arrive meanwhile are queued, and the delay is not cut
// short by them.
void delay(int ms);

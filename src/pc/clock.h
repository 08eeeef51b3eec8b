// Time on the PC stand-in: the display's clock (virtual when headless).
#pragma once

// Waits ms milliseconds from the call; keys that arrive meanwhile are queued, and the delay is
// not cut short by them. Presenting a changed screen on the way is part of the time, so the
// delay ends at its end time however long that took (or at once after, when it took longer).
void delay(int ms);

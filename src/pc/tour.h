// The tour: the gallery's figures one after another, for a classroom screen or a kiosk. The
// gallery decides what is shown; this is what the machine does for it while a tour lasts:
// the figures are drawn at `vintage`, the published frame says a tour is on (Frame::tour, so
// that a display opens its explanation panel), and a key typed while a figure is drawn has the
// rest of it drawn at once. Function keys (the speed, the step controls, a display's panel
// key) are no keys of the queue: they do their usual work and do not end the tour.
//
// Relies on the current machine (pc/machine.h). Cannot: take the key that ends it; the gallery
// takes it, so that it does not type into the menu.
#pragma once

#include "pc/pace.h"

namespace pc {

class Tour {
 public:
  // The tour begins on the current machine: vintage, and the frame says so.
  Tour();
  // The tour ends: the speed is what it was before it (F9 may have changed it meanwhile), and
  // the frame says no tour.
  ~Tour();
  Tour(const Tour&) = delete;
  Tour& operator=(const Tour&) = delete;

  // Holds the finished figure for `ms` milliseconds of the display's clock, or while paused
  // (the pause mode, pc/step.h) and then `ms` more. True when a key is waiting in the queue
  // (the tour is to end; the key stays queued) or no key can come any more; false when the
  // time is up. A closed window ends the program here, as in every wait (pc::ProgramExit).
  bool hold(int ms) const;

 private:
  Speed before_;
};

}  // namespace pc

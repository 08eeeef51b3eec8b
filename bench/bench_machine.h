// The machine every benchmark draws on: a fresh PC stand-in on the headless display, made
// current, with graphics open under the standard palette.
#pragma once
#include "display/headless/headless.h"
#include "drawing/grafica.h"
#include "pc/graphics.h"
#include "pc/machine.h"

namespace bench {

struct Machine {
  display::Headless display;
  pc::Machine machine{{.displays = {&display}}};
  pc::Current current{machine};
  Machine() {
    int d = DETECT, m = 0;
    initgraph(&d, &m, "");
    grafica_palette(0, 0);
  }
};

}  // namespace bench

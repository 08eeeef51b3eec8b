// The Archimedes spiral r = a t, traced from the centre outward for t from 0 to just under
// 16 pi, almost eight turns, as one polyline of 503 points. Successive turns lie 2 pi a apart;
// with world y growing downward the spiral winds clockwise on the screen.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"
#include "pc/extended.h"

void archi() {
  const double pi16 = 50.26548245743669;  // 16 times the double pi, exactly
  double a, t, r, x, y;
  f_window(-12, -9, 12, 9);
  a = 0.1;
  f_line(0, 0, 0, 0);
  // t is accumulated, not recomputed from a counter: after 502 additions of the double 0.1 it
  // is 50.20000000000044, and the next sum, about 50.3, passes 16 pi. The first point repeats
  // the centre (r = 0).
  t = 0;
  while (t <= pi16) {
    r = ext(a) * t;
    x = std::cos(t) * ext(r);
    y = std::sin(t) * ext(r);
    f_lineto(x, y);
    t = ext(t) + 0.1;
  }
}

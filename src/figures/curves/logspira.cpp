// The logarithmic spiral r = a e^(b t), for t from 0 up to but not including 42, about six and
// two-thirds turns, as one polyline of 420 points. The radius grows by e^(2 pi b), about 1.87,
// per turn, and every radius meets the curve at the same angle.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"
#include "pc/extended.h"

void logspira() {
  double a, b, t, r, x, y;
  f_window(-4, -3, 4, 3);
  a = 0.05;
  b = 0.1;
  f_line(a, 0, a, 0);
  // The bound is compared with the accumulated t: after 419 additions of the double 0.1 it is
  // 41.900000000000325, and the next sum, 42.00000000000033, is just above 42, so the point for
  // t = 42 is not drawn. The first point repeats the starting point (r = a).
  t = 0;
  while (t <= 42.0f) {
    r = std::exp(double(ext(b) * t)) * ext(a);
    x = std::cos(t) * ext(r);
    y = std::sin(t) * ext(r);
    f_lineto(x, y);
    t = ext(t) + 0.1;
  }
}

// Orbits of a dynamical system: 9001 points of one orbit of x' = c*y + F(x), y' = F(x') - x,
// with the piecewise linear F(t) = a*t for t > 0 and b*t for t <= 0. The points line up in
// dotted rays and loops around a central hole; x is drawn vertically and y horizontally.
#include "drawing/world.h"
#include "figures/figures.h"
#include "pc/extended.h"

void cloud2() {
  double a, b, c, x, y, w, z;

  f_window(-8.0, -5.0, 8.0f, 7.0f);
  a = 0.51;
  b = -0.49;
  c = 0.9995;
  x = 4.0f;
  y = 1;
  // F(x); F(0) takes the slope b, which gives 0 all the same.
  if (x > 0)
    w = ext(a) * x;
  else
    w = ext(b) * x;
  for (int n = 0; n <= 9000; n++) {
    // The point before this pass's update, coordinates exchanged: a line of zero length sets
    // its one pixel in the drawing colour.
    f_line(y, x, y, x);
    z = x;
    x = ext(c) * y + w;
    if (x > 0)
      w = ext(a) * x;
    else
      w = ext(b) * x;
    y = ext(w) - z;
  }
}

// Orbits of Mira's system: the Gumowski-Mira recurrence x' = b*y + F(x), y' = F(x') - x with
// F(x) = a*x + c*x^2/(1 + x^2), c = 2 - 2a, started at (0, 12.1). After a run-in of 101
// points, 11,900 points form a nearly symmetric ring of loops around a dense core.
#include "drawing/world.h"
#include "figures/figures.h"
#include "pc/extended.h"

void mira() {
  double a, b, c, p, x, y, w, u, z;

  f_window(-20.0, -15.0, 20.0f, 15.0f);
  a = 0.7;
  b = 0.9998;
  p = 12000.0f;
  c = 2.0f - 2.0f * ext(a);  // 0.6000000000000001, not 0.6
  x = 0;
  y = 12.1;
  w = ext(c) * x * x / (1 + ext(x) * x) + ext(a) * x;
  // The int n is compared with the double p: 12,001 passes.
  for (int n = 0; n <= p; n++) {
    // Passes 0 to 100 are the run-in; from 101 on the point before the update is drawn as a
    // line of zero length, one pixel in the drawing colour.
    if (n > 100) f_line(x, y, x, y);
    z = x;
    x = ext(b) * y + w;
    u = ext(x) * x;
    w = ext(c) * u / (1 + ext(u)) + ext(a) * x;
    y = ext(w) - z;
  }
}

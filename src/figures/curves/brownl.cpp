// A Brownian line: the graph of a one-dimensional random walk of 2001 points over x from -1 to
// 1, drawn over the base line y = 0. Each step adds (r1 - r2) * 0.0004, r1 and r2 independent
// draws from 0 to 49: a triangular distribution about 0 in units of about a tenth of a pixel.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"
#include "pc/extended.h"
#include "pc/random.h"

void brownl() {
  double w, k, x, y;
  f_window(-1.2, -0.9, 1.2, 0.9);
  w = 40.0f;
  y = 0;
  // A real base line, drawn right to left, which leaves the pen where the walk begins.
  f_line(1, 0, -1, 0);
  // k counts in a double; x is computed afresh from it, so x is 0 at k = 1000 and 1 at 2000.
  k = 0;
  while (k <= 2000.0f) {
    x = ext(k) / 1000.0f + (-1.0);
    // The added number is drawn before the subtracted one. One C++ expression would leave
    // that order open, so the first sum is held, unrounded, in an ext of its own.
    const ext up = y + ext(random(50)) * w / 10000.0f / 10.0f;
    y = up - ext(random(50)) * w / 10000.0f / 10.0f;
    f_lineto(x, y);
    k = k + 1;
  }
}

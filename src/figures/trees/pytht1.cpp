// The symmetric Pythagoras tree: a square, an isosceles right triangle on its far side, and on
// the triangle's legs two squares 1/sqrt(2) the size, turned by +45 and -45 degrees, for eight
// generations. Each square is reached from the first by the binary digits of its number.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"
#include "pc/extended.h"

void pytht1() {
  const int p = 8;
  double a[p + 1];  // the path's digits: a[1] just after the leading 1, a[m] the last
  double x, y, h, f, u, v;
  f_window(-8, -4, 8.0f, 8.0f);
  const double c = 1 / pc::sqrt(ext(2.0));
  for (int m = 0; m <= p; m++) {
    // Level m holds the numbers 2^m to 2^(m+1) - 1. The bound is recomputed with pow before
    // every square and compared as a double; every power of two here is exact.
    for (double n = std::pow(2.0, m); n <= std::pow(2.0, m + 1) - 1; n = n + 1.0) {
      int l = static_cast<int>(n);
      h = 1;
      x = 0;
      y = 0;
      f = 0;
      for (int k = 0; k <= m - 1; k++) {
        a[m - k] = l % 2;
        l = l / 2;
      }
      // Walk from the first square. With U = (-sin f, cos f) the growth direction and
      // R = (cos f, sin f) the sideways one, the square on the triangle's left leg has its
      // centre 2hU - hR away and is turned by +pi/4, the one on the right leg 2hU + hR and
      // -pi/4. Both moves use the angle and half side from before the step.
      for (int j = 1; j <= m; j++) {
        if (a[j] == 0) {
          x = x - h * (pc::cos(ext(f)) + 2 * pc::sin(ext(f)));
          y = y + h * (2 * pc::cos(ext(f)) - pc::sin(ext(f)));
          f = ext(f) + 0.7853981633974483;
        } else {
          x = x + h * (pc::cos(ext(f)) - 2 * pc::sin(ext(f)));
          y = y + h * (2 * pc::cos(ext(f)) + pc::sin(ext(f)));
          f = ext(f) - 0.7853981633974483;
        }
        h = ext(c) * h;
      }
      // The corners centre -hU -hR, -hU +hR, +hU +hR, +hU -hR, and back to the first.
      u = h * (pc::cos(ext(f)) + pc::sin(ext(f)));
      v = h * (pc::cos(ext(f)) - pc::sin(ext(f)));
      f_line(ext(x) - v, ext(y) - u, ext(x) + u, ext(y) - v);
      f_lineto(ext(x) + v, ext(y) + u);
      f_lineto(ext(x) - u, ext(y) + v);
      f_lineto(ext(x) - v, ext(y) - u);
    }
  }
}

// The Sierpinski sieve, six levels deep, drawn as the outlines of the triangles it removes. A
// sub-triangle of level m is named by the m base-3 digits of its index; each digit moves the
// centre toward one of three corners, so every centre is recomputed from its digits alone.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"
#include "pc/extended.h"

void sier() {
  const double pi = 3.141592653589793;
  const int p = 5;
  double t[p];  // the digits of n, t[0] the least significant
  double a, x, y, u1, u2, v1, v2;
  int n1;
  f_window(-2.6, -2.4, 2.6, 1.5);
  a = std::sqrt(3.0);
  for (int m = 0; m <= p; m++) {
    // Level m has 3^m sub-triangles. The bound is formed with pow and compared as a double;
    // every power of 3 here is exact.
    for (int n = 0; n <= std::pow(3.0, m) - 1; n++) {
      n1 = n;
      for (int l = 0; l <= m - 1; l++) {
        t[l] = n1 % 3;
        n1 = n1 / 3;
      }
      // The sieve has circumradius 2 and its corners at 30, 150 and 270 degrees. Digit t[k]
      // moves the centre 2^-k toward the corner at (4 t[k] + 1) * 30 degrees: the least
      // significant digit takes the longest step.
      x = 0;
      y = 0;
      for (int k = 0; k <= m - 1; k++) {
        x = ext(x) + std::cos(static_cast<double>((t[k] * 4 + 1) * ext(pi) / 6)) / std::pow(2.0, k);
        y = ext(y) + std::sin(static_cast<double>((t[k] * 4 + 1) * ext(pi) / 6)) / std::pow(2.0, k);
      }
      // The removed middle triangle has circumradius 2^-m and its corners at 330, 90 and 210
      // degrees from the centre: (u1, v1), (x, v2), (u2, v1).
      u1 = ext(x) + a / std::pow(2.0, m + 1);
      u2 = ext(x) - a / std::pow(2.0, m + 1);
      v1 = ext(y) - 1 / std::pow(2.0, m + 1);
      v2 = ext(y) + 1 / std::pow(2.0, m);
      f_line(u1, v1, x, v2);
      f_lineto(u2, v1);
      f_lineto(u1, v1);
    }
  }
}

// The Minkowski sausage of depth 3 over the unit segment, as one polyline of 8^3 = 512
// axis-parallel segments of length 1/64. Segment n's direction, in quarter turns, is the sum of
// the generator's directions for its three base-8 digits, taken mod 4.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"

void mink() {
  // The generator: +x, +y, +x, -y, -y, +x, +y, +x, each a quarter of the span.
  double a[8] = {0, 1, 0, 3, 3, 0, 1, 0};
  const int p = 3;
  int t[p], m, s;
  double h, x, y;
  f_window(-0.3, -0.7, 1.3, 0.5);
  // Every step is a whole multiple of 1/64, so the sums are exact and the curve ends at (1, 0).
  h = std::pow(4.0, -p);
  x = 0;
  y = 0;
  f_line(0, 0, 0, 0);
  // The last index, 8^p - 1, comes from pow and is compared as a double.
  for (int n = 0; n <= std::pow(8.0, p) - 1; n++) {
    // t[0] is the least significant digit: the piece within the smallest generator copy.
    m = n;
    for (int l = 0; l < p; l++) {
      t[l] = m % 8;
      m = m / 8;
    }
    // The sum is formed in floating point and truncated back to the int s.
    s = 0;
    for (int k = 0; k < p; k++) {
      s = static_cast<int>(s + a[t[k]]);
      s = s % 4;
    }
    if (s == 0) x = x + h;
    if (s == 1) y = y + h;
    if (s == 2) x = x - h;
    if (s == 3) y = y - h;
    f_lineto(x, y);
  }
}

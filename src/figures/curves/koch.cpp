// The Koch curve of depth 4 over the unit segment, as one polyline of 4^4 = 256 segments of
// length 1/81. Segment n's direction, in sixths of a turn, is the sum over its four base-4
// digits of the generator's turn for that digit: 0, +1, -1, 0.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"
#include "pc/extended.h"

void koch() {
  const double pi = 3.141592653589793;
  const int p = 4;
  int t[p], m;
  double h, s, x, y;
  f_window(-0.1, -0.4, 1, 0.5);
  h = std::pow(3.0, -p);
  x = 0;
  y = 0;
  f_line(0, 0, 0, 0);
  // The last index, 4^p - 1, comes from pow and is compared as a double.
  for (int n = 0; n <= std::pow(4.0, p) - 1; n++) {
    // t[0] is the least significant digit: the place within the smallest group of four.
    m = n;
    for (int l = 0; l < p; l++) {
      t[l] = m % 4;
      m = m / 4;
    }
    // (digit + 1) mod 3 - 1 maps the digits 0, 1, 2, 3 to the turns 0, +1, -1, 0.
    s = 0;
    for (int k = 0; k < p; k++) s = s + (t[k] + 1) % 3 - 1;
    x = ext(x) + ext(h) * std::cos(double(ext(pi) * s / 3));
    y = ext(y) + ext(h) * std::sin(double(ext(pi) * s / 3));
    f_lineto(x, y);
  }
}

// The lopsided Pythagoras tree: over the free side of every square stands a right triangle
// with 60 degrees at the side's start and 30 at its end, whose legs carry squares scaled by 1/2
// and sqrt(3)/2. The free sides are built level by level in arrays indexed in binary.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"
#include "pc/extended.h"

void pytht2() {
  // Segment j of level m runs from index 2^m + 2j to 2^m + 2j + 1; its two children are
  // segments 2j and 2j + 1 of level m + 1. Levels 1 to 10 fill indices 2 to 2047.
  double x[2049], y[2049];
  double x0, y0, x1, y1, u, v, xa, ya, xb, yb, xc, yc, xd, yd;
  f_window(-2.5, -2, 5.5f, 4.0f);
  // With q = c e^(if) the triangle's apex is T = z0 + q(z1 - z0). The outer corners of the two
  // child squares are z0 + (alpha + i beta)(z1 - z0) with alpha + i beta = iq for A,
  // (1 + i)q for B, i + (1 - i)q for C and (1 + i) - iq for D.
  const double f = 1.0471975511965976;
  const double c = pc::cos(ext(f));
  const double s = pc::sin(ext(f));
  const double a1 = (-c) * ext(s);
  const double a2 = ext(c) * c;
  const double b1 = ext(a1) + a2;
  const double b2 = (-a1) + ext(a2);
  const double c1 = b2;
  const double c2 = 1 - ext(b1);
  const double d1 = 1 - ext(a1);
  const double d2 = 1 - ext(a2);
  x[2] = 0;
  y[2] = 0;
  x[3] = 1;
  y[3] = 0;
  f_line(0, 0, 1, 0);
  f_lineto(1, -1);
  f_lineto(0, -1);
  f_lineto(0, 0);
  for (int m = 1; m <= 9; m++) {
    // The bound is formed with pow and compared as a double; every index below is formed
    // from pow as well and truncated. All these powers of two are exact.
    for (int j = 0; j <= std::pow(2.0, m - 1) - 1; j++) {
      x0 = x[static_cast<int>(std::pow(2.0, m) + 2 * j)];
      y0 = y[static_cast<int>(std::pow(2.0, m) + 2 * j)];
      x1 = x[static_cast<int>(std::pow(2.0, m) + 2 * j + 1.0)];
      y1 = y[static_cast<int>(std::pow(2.0, m) + 2 * j + 1.0)];
      u = ext(x1) - x0;
      v = ext(y1) - y0;
      // (alpha + i beta)(u + iv) + z0, each coordinate left to right.
      xa = ext(a1) * u + x0 - ext(a2) * v;
      ya = ext(a2) * u + y0 + ext(a1) * v;
      xb = ext(b1) * u + x0 - ext(b2) * v;
      yb = ext(b2) * u + y0 + ext(b1) * v;
      xc = ext(c1) * u + x0 - ext(c2) * v;
      yc = ext(c2) * u + y0 + ext(c1) * v;
      xd = ext(d1) * u + x0 - ext(d2) * v;
      yd = ext(d2) * u + y0 + ext(d1) * v;
      x[static_cast<int>(std::pow(2.0, m + 1) + 4 * j)] = xa;
      y[static_cast<int>(std::pow(2.0, m + 1) + 4 * j)] = ya;
      x[static_cast<int>(std::pow(2.0, m + 1) + 4 * j + 1.0)] = xb;
      y[static_cast<int>(std::pow(2.0, m + 1) + 4 * j + 1.0)] = yb;
      x[static_cast<int>(std::pow(2.0, m + 1) + 4 * j + 2.0)] = xc;
      y[static_cast<int>(std::pow(2.0, m + 1) + 4 * j + 2.0)] = yc;
      x[static_cast<int>(std::pow(2.0, m + 1) + 4 * j + 3.0)] = xd;
      y[static_cast<int>(std::pow(2.0, m + 1) + 4 * j + 3.0)] = yd;
      // Both child squares as one closed path: B, T, z1 lie on one line, and so do C, T, z0,
      // so B -> z1 and C -> z0 each cover a side of both squares. z0 -> z1 is the parent's.
      f_line(x0, y0, xa, ya);
      f_lineto(xb, yb);
      f_lineto(x1, y1);
      f_lineto(xd, yd);
      f_lineto(xc, yc);
      f_lineto(x0, y0);
    }
  }
}

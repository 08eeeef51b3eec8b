// A spiral on and about the sphere: 1001 points with longitude s = n pi / 50 and latitude-like
// angle t = atan(a s), projected orthographically along (c/sqrt 2, c/sqrt 2, sqrt(1 - c^2)).
// y uses sin t, so the point leaves the unit sphere and the outer windings are wide loops.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"
#include "pc/extended.h"

void spherspi() {
  const double pi = 3.141592653589793;
  double a, c, p, q, s, t, x, y, z, u, v;
  f_window(-2, -1.5, 2, 1.5);
  a = 0.2;
  c = 0.9;
  // (u, v) are the components along (-1, 1, 0)/sqrt 2 and (-q, -q, c), which are orthonormal.
  // The float constant 2 goes to sqrt as a double.
  p = 1 / ext(std::sqrt(double(2.0f)));
  q = std::sqrt(double(1 - ext(c) * c)) * ext(p);
  for (int n = -500; n <= 500; n++) {
    s = ext(n) * pi / 50.0f;
    t = std::atan(double(ext(a) * s));
    x = std::cos(s) * ext(std::cos(t));
    y = std::sin(s) * ext(std::sin(t));
    z = -std::sin(t);
    u = (ext(y) - x) * p;
    v = ext(c) * z - (ext(x) + y) * q;
    if (n == -500)
      f_line(u, v, u, v);
    else
      f_lineto(u, v);
  }
}

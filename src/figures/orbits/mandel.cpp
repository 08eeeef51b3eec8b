// Mandelbrot set, total view: a grid of 321 x 101 points c = a + bi of the upper half-plane,
// each point of the set plotted at b and at -b. Closed-form tests settle the period-2 disc and
// the main cardioid; every other point is iterated at most 50 times.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"
#include "figures/orbits/mandel.h"
#include "pc/extended.h"
#include "pc/extended_exact.h"

void mandel() {
  double n1, n2, i, j, a, b, u, v;
  bool inside;

  f_window(-2.2, -1.4, 1.1, 1.4);
  n1 = 160.0f;
  n2 = 100.0f;
  for (i = -n1; i <= n1; i++) {
    a = (ext(1.65) * i) / n1 + (-0.55);
    for (j = 0; j <= n2; j++) {
      b = (ext(1.4) * j) / n2;
      u = 4.0f * (ext(a) * a + ext(b) * b);
      // The disc of radius 1/4 around -1: (a + 1)^2 + b^2 < 1/16, times 16. Tested first.
      inside = ext(u) + 8.0f * ext(a) + 15.0 / 4 < 0;
      if (!inside) {
        // The main cardioid, with v = 4((a - 1/4)^2 + b^2) >= 0.
        v = ext(u) - 2.0f * ext(a) + 1.0 / 4;
        inside = ext(v) - std::sqrt(v) + 2.0f * ext(a) - 1.0 / 2 < 0;
      }
      // Points of the disc and the cardioid would survive too; the tests only spare the steps.
      if (inside || orbits::bounded(a, b, 50)) {
        f_putpixel(a, b, 10);
        f_putpixel(a, -b, 10);
      }
    }
  }
}

namespace {

// One step as the figure writes it, in the extended type: the new iterate (x, y) and the
// squares u, v of the old one.
inline void step(double a, double b, double& x, double& y, double& u, double& v) {
  double w;
  u = ext(x) * x;
  v = ext(y) * y;
  w = 2.0f * ext(y) * x;
  x = ext(u) - v + a;
  y = ext(w) + b;
}

// Magnitudes for which every product and sum of a step is an exact pair of doubles.
inline bool in_pair_range(double t) {
  const double m = std::fabs(t);
  return (m >= 0x1p-200 && m <= 0x1p9) || t == 0;
}

// The same step, and its escape test, in double arithmetic, bit for bit as the extended type
// gives them (pc/extended_exact.h): false where a sum needs more than a pair, and the step is
// left to the extended type.
inline bool step_in_pairs(double a, double b, double& x, double& y, bool& escaped) {
  using namespace pc::exact;
  const Factor fx(x), fy(y), fy2(2 * y);
  const double u = stored(two_product(fx, fx));
  const double v = stored(two_product(fy, fy));
  const double w = stored(two_product(fy2, fx));
  // ext(u) - v is held to 64 bits before a is added, then the sum is rounded again.
  const Pair d = held(two_sum(u, -v));
  const Pair s = two_sum(d.hi, a);
  const Pair rest = two_sum(s.lo, d.lo);
  if (rest.lo != 0) [[unlikely]]
    return false;
  x = stored(two_sum(s.hi, rest.hi));
  y = stored(two_sum(w, b));
  // u + v held to 64 bits above 16: near 16 the last bit of the 64 weighs 2^-59, and a low
  // part of half of it is a tie, which stays at 16.
  const Pair m = two_sum(u, v);
  escaped = m.hi > 16 || (m.hi == 16 && m.lo > 0x1p-60);
  return true;
}

}  // namespace

bool orbits::bounded(double a, double b, int limit) {
  double u, v, x, y;

  x = a;
  y = b;
  int k = 1;
  if (!pc::ext_is_long_double && in_pair_range(a) && in_pair_range(b)) {
    for (; k <= limit && in_pair_range(x) && in_pair_range(y); ++k) {
      const double x0 = x, y0 = y;
      bool escaped;
      if (!step_in_pairs(a, b, x, y, escaped)) {
        x = x0;
        y = y0;
        break;
      }
      if (escaped) return false;
    }
  }
  for (; k <= limit; k++) {
    step(a, b, x, y, u, v);
    // The squares are those of the iterate before this step; exactly 16 does not escape.
    if (ext(u) + v > 16.0f) return false;
  }
  return true;
}

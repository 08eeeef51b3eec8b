// Mandelbrot set, total view: a grid of 321 x 101 points c = a + bi of the upper half-plane,
// each point of the set plotted at b and at -b. Closed-form tests settle the period-2 disc and
// the main cardioid; every other point is iterated at most 50 times.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"
#include "figures/orbits/mandel.h"
#include "pc/extended.h"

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

bool orbits::bounded(double a, double b, int limit) {
  double u, v, w, x, y;

  x = a;
  y = b;
  for (int k = 1; k <= limit; k++) {
    u = ext(x) * x;
    v = ext(y) * y;
    w = 2.0f * ext(y) * x;
    x = ext(u) - v + a;
    y = ext(w) + b;
    // The squares are those of the iterate before this step; exactly 16 does not escape.
    if (ext(u) + v > 16.0f) return false;
  }
  return true;
}

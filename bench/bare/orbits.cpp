// The bare loops of the orbits: cloud2, mira, mandel, juliab.
#include <cmath>

#include "canvas.h"
#include "pc/extended.h"

namespace bare {

void cloud2(Canvas& cv) {
  double a, b, c, x, y, w, z;
  cv.window(-8.0, -5.0, 8.0f, 7.0f);
  a = 0.51;
  b = -0.49;
  c = 0.9995;
  x = 4.0f;
  y = 1;
  if (x > 0)
    w = ext(a) * x;
  else
    w = ext(b) * x;
  for (int n = 0; n <= 9000; n++) {
    cv.line(y, x, y, x);
    z = x;
    // w still belongs to the old x here, while y below takes the new w and the old x: x = 4, y =
    // 1, w = 2.04 lead to x = 3.0395, w = 1.5501 and y = -2.4499.
    x = ext(c) * y + w;
    if (x > 0)
      w = ext(a) * x;
    else
      w = ext(b) * x;
    y = ext(w) - z;
  }
}

void mira(Canvas& cv) {
  double a, b, c, p, x, y, w, u, z;
  cv.window(-20.0, -15.0, 20.0f, 15.0f);
  a = 0.7;
  b = 0.9998;
  p = 12000.0f;
  c = 2.0f - 2.0f * ext(a);
  x = 0;
  y = 12.1;
  w = ext(c) * x * x / (1 + ext(x) * x) + ext(a) * x;
  for (int n = 0; n <= p; n++) {
    // The first 101 points are computed but not drawn; 11900 follow.
    if (n > 100) cv.line(x, y, x, y);
    z = x;
    x = ext(b) * y + w;
    u = ext(x) * x;
    w = ext(c) * u / (1 + ext(u)) + ext(a) * x;
    y = ext(w) - z;
  }
}

namespace {

// Out of line, as the gallery's is: inlined into the grid loop, its x87 stack spills.
[[gnu::noinline]] bool bounded(double a, double b, int limit) {
  double u, v, w, x, y;
  x = a;
  y = b;
  for (int k = 1; k <= limit; k++) {
    u = ext(x) * x;
    v = ext(y) * y;
    w = 2.0f * ext(y) * x;
    x = ext(u) - v + a;
    y = ext(w) + b;
    // u and v belong to the point the pass began with, so the point computed by the last pass is
    // not tested. 16 is the square of a distance of 4.
    if (ext(u) + v > 16.0f) return false;
  }
  return true;
}

}  // namespace

void mandel(Canvas& cv) {
  double n1, n2, i, j, a, b, u, v;
  bool inside;
  cv.window(-2.2, -1.4, 1.1, 1.4);
  n1 = 160.0f;
  n2 = 100.0f;
  for (i = -n1; i <= n1; i++) {
    a = (ext(1.65) * i) / n1 + (-0.55);
    for (j = 0; j <= n2; j++) {
      b = (ext(1.4) * j) / n2;
      u = 4.0f * (ext(a) * a + ext(b) * b);
      // True within 1/4 of the point -1: at a = -1, b = 0, u is 4 and the sum is -0.25. Such
      // points never escape, so the loop in bounded can be skipped.
      inside = ext(u) + 8.0f * ext(a) + 15.0 / 4 < 0;
      if (!inside) {
        v = ext(u) - 2.0f * ext(a) + 1.0 / 4;
        // The same shortcut for the main cardioid. At its cusp, a = 0.25 and b = 0, the sum is
        // exactly 0, so that point still goes to bounded.
        inside = ext(v) - std::sqrt(v) + 2.0f * ext(a) - 1.0 / 2 < 0;
      }
      if (inside || bounded(a, b, 50)) {
        cv.putpixel(a, b, 10);
        cv.putpixel(a, -b, 10);
      }
    }
  }
}

void juliab(Canvas& cv) {
  const int p = 12;
  double x1[p + 1], y1[p + 1], x2[p + 1], y2[p + 1];
  double a, b, a1, b1, r1, x, y, r, t, m, s;
  int n;
  auto level = [&](int j) {
    x = x1[j - 1];
    y = y1[j - 1];
    // r and t are half the length and half the real part of (x - a) + (y - b)i, which makes the
    // roots below the parts of its square root: 3 + 4i gives r = 2.5, t = 1.5 and the root 2 + i.
    r = std::sqrt(std::pow(x - a, 2.0f) + std::pow(y - b, 2.0f)) / 2.0f;
    t = (x - a) / 2.0f;
    x1[j] = std::sqrt(r + t);
    x2[j] = -x1[j];
    y1[j] = std::sqrt(r - t);
    if (y < b) y1[j] = -y1[j];
    y2[j] = -y1[j];
    cv.putpixel(x1[j], y1[j], 10);
    cv.putpixel(x2[j], y2[j], 10);
  };
  cv.window(-2.0, -1.5, 2.0f, 1.5f);
  a = 0.25f;
  b = 0.25f;
  a1 = (0.25f - a) / 2.0f;
  b1 = -b / 2.0f;
  r1 = std::sqrt(std::pow(a1, 2.0f) + std::pow(b1, 2.0f));
  // The start is the point that squaring and adding a + bi leaves in place, here about 0.854 -
  // 0.354i.
  x1[0] = std::sqrt(r1 + a1) + 0.5f;
  y1[0] = std::sqrt(r1 - a1);
  if (b > 0) y1[0] = -y1[0];
  cv.putpixel(x1[0], y1[0], 10);
  s = 1;
  for (int j = static_cast<int>(s); j <= p; j++) level(j);
  for (m = 1; m <= std::pow(2.0, 11.0f) - 1; m = m + 1) {
    // s ends at 12 less the number of halvings, and not below 2 as m stays under 2048, so slot 0
    // keeps the start.
    s = 12.0f;
    n = static_cast<int>(m);
    while (n % 2 == 0) {
      n = n / 2;
      s = s - 1;
    }
    const int k = static_cast<int>(s) - 1;
    x1[k] = x2[k];
    y1[k] = y2[k];
    for (int j = static_cast<int>(s); j <= p; j++) level(j);
  }
}

}  // namespace bare

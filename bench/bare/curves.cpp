// The bare loops of the curves: archi, logspira, spherspi, brownl, koch, mink.
#include <cmath>

#include "canvas.h"
#include "pc/extended.h"
#include "pc/random.h"

namespace bare {

void archi(Canvas& cv) {
  const double pi16 = 50.26548245743669;
  double a, t, r, x, y;
  cv.window(-12, -9, 12, 9);
  a = 0.1;
  // A zero-length line plots one pixel and sets the pen, so the first lineto starts here and not
  // where an earlier figure left xto and yto.
  cv.line(0, 0, 0, 0);
  t = 0;
  while (t <= pi16) {
    r = ext(a) * t;
    x = std::cos(t) * ext(r);
    y = std::sin(t) * ext(r);
    cv.lineto(x, y);
    // The sum is rounded to double at each store and the error carries on, so 0.1 times a step
    // number could land on other pixels.
    t = ext(t) + 0.1;
  }
}

void logspira(Canvas& cv) {
  double a, b, t, r, x, y;
  cv.window(-4, -3, 4, 3);
  a = 0.05;
  b = 0.1;
  cv.line(a, 0, a, 0);
  t = 0;
  while (t <= 42.0f) {
    r = std::exp(double(ext(b) * t)) * ext(a);
    x = std::cos(t) * ext(r);
    y = std::sin(t) * ext(r);
    cv.lineto(x, y);
    t = ext(t) + 0.1;
  }
}

void spherspi(Canvas& cv) {
  const double pi = 3.141592653589793;
  double a, c, p, q, s, t, x, y, z, u, v;
  cv.window(-2, -1.5, 2, 1.5);
  a = 0.2;
  c = 0.9;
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
      cv.line(u, v, u, v);
    else
      cv.lineto(u, v);
  }
}

void brownl(Canvas& cv) {
  double w, k, x, y;
  cv.window(-1.2, -0.9, 1.2, 0.9);
  w = 40.0f;
  y = 0;
  // Drawn right to left so that the pen ends at (-1, 0), where the path starts.
  cv.line(1, 0, -1, 0);
  k = 0;
  while (k <= 2000.0f) {
    x = ext(k) / 1000.0f + (-1.0);
    // Two statements fix which draw adds and which subtracts, as C++ leaves the order of calls
    // within one expression open. A difference of one between the draws moves y by 0.0004.
    const ext up = y + ext(random(50)) * w / 10000.0f / 10.0f;
    y = up - ext(random(50)) * w / 10000.0f / 10.0f;
    cv.lineto(x, y);
    k = k + 1;
  }
}

void koch(Canvas& cv) {
  const double pi = 3.141592653589793;
  const int p = 4;
  int t[p], m;
  double h, s, x, y;
  cv.window(-0.1, -0.4, 1, 0.5);
  h = std::pow(3.0, -p);
  x = 0;
  y = 0;
  cv.line(0, 0, 0, 0);
  for (int n = 0; n <= std::pow(4.0, p) - 1; n++) {
    m = n;
    for (int l = 0; l < p; l++) {
      t[l] = m % 4;
      m = m / 4;
    }
    s = 0;
    // Digits 0, 1, 2, 3 become 0, 1, -1, 0 turns of 60 degrees, and their sum is the segment's
    // heading: n = 6 has digits 2 and 1, so s = 0.
    for (int k = 0; k < p; k++) s = s + (t[k] + 1) % 3 - 1;
    x = ext(x) + ext(h) * std::cos(double(ext(pi) * s / 3));
    y = ext(y) + ext(h) * std::sin(double(ext(pi) * s / 3));
    cv.lineto(x, y);
  }
}

void mink(Canvas& cv) {
  double a[8] = {0, 1, 0, 3, 3, 0, 1, 0};
  const int p = 3;
  int t[p], m, s;
  double h, x, y;
  cv.window(-0.3, -0.7, 1.3, 0.5);
  h = std::pow(4.0, -p);
  x = 0;
  y = 0;
  cv.line(0, 0, 0, 0);
  for (int n = 0; n <= std::pow(8.0, p) - 1; n++) {
    m = n;
    for (int l = 0; l < p; l++) {
      t[l] = m % 8;
      m = m / 8;
    }
    s = 0;
    for (int k = 0; k < p; k++) {
      // The table gives quarter turns for each base-8 digit, 3 being one turn back. n = 10 has
      // digits 2, 1, 0, so s = 0 + 1 + 0 and the step adds h to y.
      s = static_cast<int>(s + a[t[k]]);
      s = s % 4;
    }
    if (s == 0) x = x + h;
    if (s == 1) y = y + h;
    if (s == 2) x = x - h;
    if (s == 3) y = y - h;
    cv.lineto(x, y);
  }
}

}  // namespace bare

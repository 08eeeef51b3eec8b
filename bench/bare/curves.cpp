// The bare loops of the curves: archi, logspira, spherspi, brownl, koch, mink.
#include <cmath>

#include "canvas.h"
#include "pc/random.h"

namespace bare {

void archi(Canvas& c) {
  const double pi16 = 50.26548245743669;
  double a, t, r, x, y;
  c.window(-12, -9, 12, 9);
  a = 0.1;
  c.line(0, 0, 0, 0);
  t = 0;
  while (t <= pi16) {
    r = X(a) * t;
    x = std::cos(t) * X(r);
    y = std::sin(t) * X(r);
    c.lineto(x, y);
    t = X(t) + 0.1;
  }
}

void logspira(Canvas& c) {
  double a, b, t, r, x, y;
  c.window(-4, -3, 4, 3);
  a = 0.05;
  b = 0.1;
  c.line(a, 0, a, 0);
  t = 0;
  while (t <= 42.0f) {
    r = std::exp(double(X(b) * t)) * X(a);
    x = std::cos(t) * X(r);
    y = std::sin(t) * X(r);
    c.lineto(x, y);
    t = X(t) + 0.1;
  }
}

void spherspi(Canvas& cv) {
  const double pi = 3.141592653589793;
  double a, c, p, q, s, t, x, y, z, u, v;
  cv.window(-2, -1.5, 2, 1.5);
  a = 0.2;
  c = 0.9;
  p = 1 / X(std::sqrt(double(2.0f)));
  q = std::sqrt(double(1 - X(c) * c)) * X(p);
  for (int n = -500; n <= 500; n++) {
    s = X(n) * pi / 50.0f;
    t = std::atan(double(X(a) * s));
    x = std::cos(s) * X(std::cos(t));
    y = std::sin(s) * X(std::sin(t));
    z = -std::sin(t);
    u = (X(y) - x) * p;
    v = X(c) * z - (X(x) + y) * q;
    if (n == -500)
      cv.line(u, v, u, v);
    else
      cv.lineto(u, v);
  }
}

void brownl(Canvas& c) {
  double w, k, x, y;
  c.window(-1.2, -0.9, 1.2, 0.9);
  w = 40.0f;
  y = 0;
  c.line(1, 0, -1, 0);
  k = 0;
  while (k <= 2000.0f) {
    x = X(k) / 1000.0f + (-1.0);
    const X up = y + X(random(50)) * w / 10000.0f / 10.0f;
    y = up - X(random(50)) * w / 10000.0f / 10.0f;
    c.lineto(x, y);
    k = k + 1;
  }
}

void koch(Canvas& c) {
  const double pi = 3.141592653589793;
  const int p = 4;
  int t[p], m;
  double h, s, x, y;
  c.window(-0.1, -0.4, 1, 0.5);
  h = std::pow(3.0, -p);
  x = 0;
  y = 0;
  c.line(0, 0, 0, 0);
  for (int n = 0; n <= std::pow(4.0, p) - 1; n++) {
    m = n;
    for (int l = 0; l < p; l++) {
      t[l] = m % 4;
      m = m / 4;
    }
    s = 0;
    for (int k = 0; k < p; k++) s = s + (t[k] + 1) % 3 - 1;
    x = X(x) + X(h) * std::cos(double(X(pi) * s / 3));
    y = X(y) + X(h) * std::sin(double(X(pi) * s / 3));
    c.lineto(x, y);
  }
}

void mink(Canvas& c) {
  double a[8] = {0, 1, 0, 3, 3, 0, 1, 0};
  const int p = 3;
  int t[p], m, s;
  double h, x, y;
  c.window(-0.3, -0.7, 1.3, 0.5);
  h = std::pow(4.0, -p);
  x = 0;
  y = 0;
  c.line(0, 0, 0, 0);
  for (int n = 0; n <= std::pow(8.0, p) - 1; n++) {
    m = n;
    for (int l = 0; l < p; l++) {
      t[l] = m % 8;
      m = m / 8;
    }
    s = 0;
    for (int k = 0; k < p; k++) {
      s = static_cast<int>(s + a[t[k]]);
      s = s % 4;
    }
    if (s == 0) x = x + h;
    if (s == 1) y = y + h;
    if (s == 2) x = x - h;
    if (s == 3) y = y - h;
    c.lineto(x, y);
  }
}

}  // namespace bare

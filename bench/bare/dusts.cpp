// The bare loops of the dusts: dust, dustb, sier.
#include <cmath>

#include "canvas.h"
#include "pc/extended.h"
#include "pc/random.h"

namespace bare {

void dust(Canvas& cv) {
  const double theta = 2.0943951023931953;
  double r1, a, b, r2, c, d, x, y, z, rnd;
  cv.window(-1.1, -0.4, 1.1, 1);
  r1 = 0.6;
  a = std::cos(theta) * ext(r1);
  b = std::sin(theta) * ext(r1);
  r2 = 0.6;
  c = std::cos(theta) * ext(r2);
  // The minus sign makes the second map turn by -120 degrees where the first turns by +120; both
  // shrink by 0.6.
  d = std::sin(theta) * -ext(r2);
  x = a;
  y = b;
  for (int k = 0; k <= 9000; k++) {
    rnd = random(100);
    if (rnd < 50.0f) {
      z = x;
      x = ext(a) * x - ext(b) * y;
      y = ext(b) * z + ext(a) * y;
    } else {
      z = x;
      x = ext(c) * x - ext(d) * y;
      y = ext(d) * z + ext(c) * y - d;
    }
    cv.line(x, y, x, y);
  }
}

void dustb(Canvas& cv) {
  const int p = 11;
  double x1[p + 1], y1[p + 1], x2[p + 1], y2[p + 1];
  double a, b, c, d, x, y, s;
  int m, n, j;
  // Fills slot j with the two images of the point in slot j - 1 of x1 and y1. It reads the
  // captured j, so the loops that call it must count with that same variable.
  const auto level = [&] {
    x = x1[j - 1];
    y = y1[j - 1];
    x1[j] = a * x - b * y;
    y1[j] = b * x + a * y;
    x2[j] = ((c * x - d * y) + 1) - c;
    y2[j] = (d * x + c * y) - d;
    cv.putpixel(x1[j], y1[j], 10);
    cv.putpixel(x2[j], y2[j], 10);
  };
  cv.window(-1.1, -1, 2.1, 1.4);
  a = 0.5f;
  b = 0.5f;
  c = 0.5f;
  d = -0.5;
  x1[0] = a;
  y1[0] = b;
  cv.putpixel(0, 0, 10);
  cv.putpixel(1, 0, 10);
  cv.putpixel(a, b, 10);
  s = 1;
  for (j = static_cast<int>(s); j <= p; j++) level();
  for (m = 1; m <= std::pow(2.0, 10.0) - 1; m++) {
    // Walks a binary tree without recursion: each halving of m goes one level up. For m = 4, s
    // falls from 11 to 9, slot 8 switches to its second image and levels 9 to 11 are computed
    // anew.
    s = 11.0f;
    n = m;
    while (n % 2 == 0) {
      n = n / 2;
      s = s - 1;
    }
    x1[static_cast<int>(s) - 1] = x2[static_cast<int>(s) - 1];
    y1[static_cast<int>(s) - 1] = y2[static_cast<int>(s) - 1];
    for (j = static_cast<int>(s); j <= p; j++) level();
  }
}

void sier(Canvas& cv) {
  const double pi = 3.141592653589793;
  const int p = 5;
  double t[p];
  double a, x, y, u1, u2, v1, v2;
  int n1;
  cv.window(-2.6, -2.4, 2.6, 1.5);
  a = std::sqrt(3.0);
  for (int m = 0; m <= p; m++) {
    for (int n = 0; n <= std::pow(3.0, m) - 1; n++) {
      n1 = n;
      for (int l = 0; l <= m - 1; l++) {
        t[l] = n1 % 3;
        n1 = n1 / 3;
      }
      x = 0;
      y = 0;
      for (int k = 0; k <= m - 1; k++) {
        // Digits 0, 1, 2 point to 30, 150 and 270 degrees, and each further digit moves the centre
        // half as far.
        x = ext(x) + std::cos(static_cast<double>((t[k] * 4 + 1) * ext(pi) / 6)) / std::pow(2.0, k);
        y = ext(y) + std::sin(static_cast<double>((t[k] * 4 + 1) * ext(pi) / 6)) / std::pow(2.0, k);
      }
      // (x, y) is the triangle's centre and 1/2^m the distance to its corners: at m = 0 they are
      // (0.87, -0.5), (0, 1) and (-0.87, -0.5).
      u1 = ext(x) + a / std::pow(2.0, m + 1);
      u2 = ext(x) - a / std::pow(2.0, m + 1);
      v1 = ext(y) - 1 / std::pow(2.0, m + 1);
      v2 = ext(y) + 1 / std::pow(2.0, m);
      cv.line(u1, v1, x, v2);
      cv.lineto(u2, v1);
      cv.lineto(u1, v1);
    }
  }
}

}  // namespace bare

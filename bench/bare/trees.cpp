// The bare loops of the trees: pytht1, pytht2, pythtd, tree2, tree3.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "canvas.h"
#include "pc/extended.h"
#include "pc/random.h"

namespace bare {

// Draws the squares level by level, 2^m of them at level m, each reached from the root by the left
// and right turns in the bits of n. The position, size and angle at each depth of the last path
// are kept in xs, ys, hs and fs, so a path is recomputed only from its first differing turn.
void pytht1(Canvas& cv) {
  const int p = 8;
  double a[p + 1];
  double x, y, h, f, u, v;
  cv.window(-8, -4, 8.0f, 8.0f);
  const double c = 1 / pc::sqrt(ext(2.0));
  double xs[p + 1], ys[p + 1], hs[p + 1], fs[p + 1];
  double walked[p + 1];
  int valid = 0;
  // Sine and cosine of one angle, found again by the angle's exact bits: a hit needs the very same
  // double.
  struct Turn {
    std::uint64_t bits;
    ext cos, sin;
  };
  Turn turns[32];
  int known = 0;
  const auto turn = [&](double angle) -> const Turn& {
    std::uint64_t bits;
    std::memcpy(&bits, &angle, sizeof bits);
    for (int i = 0; i < known; i++)
      if (turns[i].bits == bits) return turns[i];
    // Once 32 angles are held, each new one overwrites the last slot, so a returned reference may
    // change at the next call; the callers copy the value out at once.
    Turn& t = turns[known < 32 ? known++ : 31];
    t = {bits, pc::cos(ext(angle)), pc::sin(ext(angle))};
    return t;
  };
  xs[0] = 0;
  ys[0] = 0;
  hs[0] = 1;
  fs[0] = 0;
  for (int m = 0; m <= p; m++) {
    for (double n = std::pow(2.0, m); n <= std::pow(2.0, m + 1) - 1; n = n + 1.0) {
      int l = static_cast<int>(n);
      for (int k = 0; k <= m - 1; k++) {
        // The lowest bit is the deepest turn, and the leading 1 of n is left out: n = 6 at m = 2
        // gives a[1] = 1 and a[2] = 0.
        a[m - k] = l % 2;
        l = l / 2;
      }
      // Skips the turns shared with the previous path: from n = 4 to n = 5 only level 2 is
      // computed again.
      int j = 1;
      while (j <= m && j <= valid && a[j] == walked[j]) j++;
      for (; j <= m; j++) {
        x = xs[j - 1];
        y = ys[j - 1];
        h = hs[j - 1];
        f = fs[j - 1];
        const ext cos_f = turn(f).cos, sin_f = turn(f).sin;
        if (a[j] == 0) {
          x = x - h * (cos_f + 2 * sin_f);
          y = y + h * (2 * cos_f - sin_f);
          f = ext(f) + 0.7853981633974483;
        } else {
          x = x + h * (cos_f - 2 * sin_f);
          y = y + h * (2 * cos_f + sin_f);
          f = ext(f) - 0.7853981633974483;
        }
        // Shrunk only after the move, which is measured in the parent's h.
        h = ext(c) * h;
        xs[j] = x;
        ys[j] = y;
        hs[j] = h;
        fs[j] = f;
        walked[j] = a[j];
      }
      valid = m;
      x = xs[m];
      y = ys[m];
      h = hs[m];
      f = fs[m];
      const ext cos_f = turn(f).cos, sin_f = turn(f).sin;
      // (x, y) is the centre and h half the side: at f = 0 both u and v equal h, and the strokes
      // run round the four corners.
      u = h * (cos_f + sin_f);
      v = h * (cos_f - sin_f);
      cv.line(ext(x) - v, ext(y) - u, ext(x) + u, ext(y) - v);
      cv.lineto(ext(x) + v, ext(y) + u);
      cv.lineto(ext(x) - u, ext(y) + v);
      cv.lineto(ext(x) - v, ext(y) - u);
    }
  }
}

// Grows two squares on each edge of a level. Edge j of level m has its ends in slots 2^m + 2j and
// the one after, and its two new edges go to level m + 1. The highest slot written is 2047, at m =
// 9 and j = 255.
void pytht2(Canvas& cv) {
  double x[2049], y[2049];
  double x0, y0, x1, y1, u, v, xa, ya, xb, yb, xc, yc, xd, yd;
  cv.window(-2.5, -2, 5.5f, 4.0f);
  const double f = 1.0471975511965976;
  const double c = pc::cos(ext(f));
  const double s = pc::sin(ext(f));
  // These are the new corners for an edge from (0, 0) to (1, 0): a is (-0.433, 0.25), b (-0.183,
  // 0.683), c (0.683, 1.183) and d (1.433, 0.75).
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
  cv.line(0, 0, 1, 0);
  cv.lineto(1, -1);
  cv.lineto(0, -1);
  cv.lineto(0, 0);
  for (int m = 1; m <= 9; m++) {
    for (int j = 0; j <= std::pow(2.0, m - 1) - 1; j++) {
      x0 = x[static_cast<int>(std::pow(2.0, m) + 2 * j)];
      y0 = y[static_cast<int>(std::pow(2.0, m) + 2 * j)];
      x1 = x[static_cast<int>(std::pow(2.0, m) + 2 * j + 1.0)];
      y1 = y[static_cast<int>(std::pow(2.0, m) + 2 * j + 1.0)];
      u = ext(x1) - x0;
      v = ext(y1) - y0;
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
      // Six strokes draw both squares and the triangle between them: the one from b to the edge's
      // end and the one from c to its start both pass through the triangle's apex, (0.25, 0.433)
      // on the unit edge.
      cv.line(x0, y0, xa, ya);
      cv.lineto(xb, yb);
      cv.lineto(x1, y1);
      cv.lineto(xd, yd);
      cv.lineto(xc, yc);
      cv.lineto(x0, y0);
    }
  }
}

void pythtd(Canvas& cv) {
  const int p = 10;
  double x1[p + 1], y1[p + 1], u1[p + 1], v1[p + 1];
  double x2[p + 1], y2[p + 1], u2[p + 1], v2[p + 1];
  int n;
  double s, x, y, u, v, x3, y3;
  cv.window(-9.5, 0.3, 10.5f, 12.0f);
  const double w = 0.15;
  const double a1 = 0, b1 = 0.5, c1 = 1;
  double a2 = 3, b2 = 3.5, c2 = 3;
  // Pulls a2 and c2 halfway back to 3 before adding noise, so the changes don't pile up without
  // limit. b2 follows as their mean plus 0.5, which keeps the tip above the two shoulders.
  auto disturbance = [&] {
    int r1 = random(100);
    int r2 = random(100);
    a2 = (ext(a2) + 3) / 2 + ext(w) * (r1 - r2) / 600;
    r1 = random(100);
    r2 = random(100);
    c2 = (ext(c2) + 3) / 2 + ext(w) * (r1 - r2) / 600;
    b2 = (ext(a2) + c2) / 2 + 0.5;
  };
  auto step = [&](int j) {
    x = x1[j - 1];
    y = y1[j - 1];
    u = u1[j - 1];
    v = v1[j - 1];
    // The edge as a vector; the coefficients place points along it and across it. With a2 = c2 =
    // 3, the edge from (0, 0) to (1, 0) gets shoulders (0, 3) and (1, 3) and the tip (0.5, 3.5).
    x3 = ext(u) - x;
    y3 = ext(v) - y;
    x1[j] = ext(a1) * x3 + x - ext(a2) * y3;
    y1[j] = ext(a2) * x3 + y + ext(a1) * y3;
    u1[j] = ext(b1) * x3 + x - ext(b2) * y3;
    v1[j] = ext(b2) * x3 + y + ext(b1) * y3;
    x2[j] = u1[j];
    y2[j] = v1[j];
    u2[j] = ext(c1) * x3 + x - ext(c2) * y3;
    v2[j] = ext(c2) * x3 + y + ext(c1) * y3;
    cv.line(x, y, x1[j], y1[j]);
    cv.line(u1[j], v1[j], x2[j], y2[j]);
    cv.line(u2[j], v2[j], u, v);
  };
  x1[0] = 0;
  y1[0] = 0;
  u1[0] = 1;
  v1[0] = 0;
  cv.line(0, 0, 1, 0);
  s = 1;
  disturbance();
  for (int j = static_cast<int>(s); j <= p; j++) step(j);
  for (int m = 1; m <= std::pow(2.0, p - 1.0) - 1; m++) {
    // The walk goes depth first: for m = 4, s falls from 10 to 8, slot 7 takes its second edge and
    // levels 8 to 10 are drawn from it.
    s = p;
    n = m;
    while (n % 2 == 0) {
      n = n / 2;
      s = s - 1;
    }
    // s falls below 5 only when m is a multiple of 64, so the shape changes seven times after the
    // first call, and the smaller branches between share one shape.
    if (s < 5) disturbance();
    x1[static_cast<int>(s - 1)] = x2[static_cast<int>(s - 1)];
    y1[static_cast<int>(s - 1)] = y2[static_cast<int>(s - 1)];
    u1[static_cast<int>(s - 1)] = u2[static_cast<int>(s - 1)];
    v1[static_cast<int>(s - 1)] = v2[static_cast<int>(s - 1)];
    for (int j = static_cast<int>(s); j <= p; j++) step(j);
  }
}

// Draws 2^(k-1) brackets at level k, each a bar of width 2h with an upright of h/2 at both ends.
// The uprights end where the next level's bars have their middles: the bar at y = 1 has uprights
// up to (-1, 1.5) and (1, 1.5), the centres at k = 2.
void tree2(Canvas& cv) {
  cv.window(-2, -0.5, 2, 2.5);
  cv.line(0, 0, 0, 1);
  for (int k = 1; k <= 7; k++) {
    const double h = std::pow(2.0, 1 - k);
    for (int l = 1; l <= 1 << (k - 1); l++) {
      const double x = (4 * l - 2) * h + (-2);
      const double y = 2 - h;
      cv.line(x - h, y + h / 2, x - h, y);
      cv.line(x - h, y, x + h, y);
      cv.lineto(x + h, y + h / 2);
    }
  }
}

void tree3(Canvas& cv) {
  const double pi = 3.141592653589793;
  cv.window(-1.2, -0.9, 1.2, 0.9);
  const int p = 5;
  const double a = 0.45;
  double t[p + 1];
  ext power[p + 2];
  for (int k = 1; k <= p + 1; k++) power[k] = pc::pow(ext(a), k);
  ext cosine[3], sine[3];
  for (int digit = 0; digit < 3; digit++) {
    const double f = ext(digit) * 2 * pi / 3;
    cosine[digit] = pc::cos(ext(f));
    sine[digit] = pc::sin(ext(f));
  }
  const ext half_sqrt3 = pc::sqrt(ext(3.0)) / 2;
  for (int m = 0; m <= p; m++) {
    for (int n = 0; n <= std::pow(3.0, m) - 1; n++) {
      int n1 = n;
      for (int l = 1; l <= m; l++) {
        t[l] = n1 % 3;
        n1 = n1 / 3;
      }
      double x = 0, y = 0;
      int k;
      // k is declared outside the loop because its final value, m + 1, picks the length of the
      // spokes below. At m = 5 that is power[6], hence the p + 2 slots.
      for (k = 1; k <= m; k++) {
        const int digit = static_cast<int>(t[k]);
        x = x + cosine[digit] * power[k];
        y = y + sine[digit] * power[k];
      }
      // The spokes point to 0, 120 and 240 degrees, the same directions the digits use, so their
      // ends are the centres of the next level.
      cv.line(x, y, x + power[k], y);
      cv.line(x, y, x - power[k] * 0.5, y + half_sqrt3 * power[k]);
      cv.line(x, y, x - power[k] * 0.5, y - half_sqrt3 * power[k]);
    }
  }
}

}  // namespace bare

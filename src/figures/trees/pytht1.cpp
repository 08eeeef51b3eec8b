// The symmetric Pythagoras tree: a square, an isosceles right triangle on its far side, and on
// the triangle's legs two squares 1/sqrt(2) the size, turned by +45 and -45 degrees, for eight
// generations. Each square is reached from the first by the binary digits of its number.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "drawing/world.h"
#include "figures/figures.h"
#include "pc/extended.h"

void pytht1() {
  const int p = 8;
  double a[p + 1];  // the path's digits: a[1] just after the leading 1, a[m] the last
  double x, y, h, f, u, v;
  f_window(-8, -4, 8.0f, 8.0f);
  const double c = 1 / pc::sqrt(ext(2.0));
  // The walk's state after its first j steps, for the path of the square drawn last: the
  // next square's path shares a prefix with it, and the walk goes on from there. Step j
  // reads only the state after step j - 1 and the digit a[j], so the state is the same as a
  // walk from the first square would reach.
  double xs[p + 1], ys[p + 1], hs[p + 1], fs[p + 1];
  double walked[p + 1];  // the digits of the path the states belong to
  int valid = 0;         // states 0..valid are those of that path
  // cos f and sin f, each angle's once: every angle is a sum of steps of +-pi/4, and few
  // different doubles occur (17 here). Angles are told apart by their bits.
  struct Turn {
    std::uint64_t bits;  // of the angle
    ext cos, sin;
  };
  Turn turns[32];
  int known = 0;
  const auto turn = [&](double angle) -> const Turn& {
    std::uint64_t bits;
    std::memcpy(&bits, &angle, sizeof bits);
    for (int i = 0; i < known; i++)
      if (turns[i].bits == bits) return turns[i];
    Turn& t = turns[known < 32 ? known++ : 31];
    t = {bits, pc::cos(ext(angle)), pc::sin(ext(angle))};
    return t;
  };
  xs[0] = 0;
  ys[0] = 0;
  hs[0] = 1;
  fs[0] = 0;
  for (int m = 0; m <= p; m++) {
    // Level m holds the numbers 2^m to 2^(m+1) - 1. The bound is recomputed with pow before
    // every square and compared as a double; every power of two here is exact.
    for (double n = std::pow(2.0, m); n <= std::pow(2.0, m + 1) - 1; n = n + 1.0) {
      int l = static_cast<int>(n);
      for (int k = 0; k <= m - 1; k++) {
        a[m - k] = l % 2;
        l = l / 2;
      }
      int j = 1;
      while (j <= m && j <= valid && a[j] == walked[j]) j++;
      // Walk from the first square. With U = (-sin f, cos f) the growth direction and
      // R = (cos f, sin f) the sideways one, the square on the triangle's left leg has its
      // centre 2hU - hR away and is turned by +pi/4, the one on the right leg 2hU + hR and
      // -pi/4. Both moves use the angle and half side from before the step.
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
      // The corners centre -hU -hR, -hU +hR, +hU +hR, +hU -hR, and back to the first.
      const ext cos_f = turn(f).cos, sin_f = turn(f).sin;
      u = h * (cos_f + sin_f);
      v = h * (cos_f - sin_f);
      f_line(ext(x) - v, ext(y) - u, ext(x) + u, ext(y) - v);
      f_lineto(ext(x) + v, ext(y) + u);
      f_lineto(ext(x) - u, ext(y) + v);
      f_lineto(ext(x) - v, ext(y) - u);
    }
  }
}

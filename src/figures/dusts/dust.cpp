// The dust of two similarities of the plane, drawn by random iteration: each turns by 120
// degrees and scales by 0.6, the first about the origin, the second the other way followed by
// a shift. 9001 times one of the two, chosen at random with equal odds, moves the point.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"
#include "pc/extended.h"
#include "pc/random.h"

void dust() {
  const double theta = 2.0943951023931953;  // 2 pi / 3
  double r1, a, b, r2, c, d, x, y, z, rnd;
  f_window(-1.1, -0.4, 1.1, 1);
  // The maps are the complex multiplications by a + bi = 0.6 e^(i theta) and by
  // c + di = 0.6 e^(-i theta), the second followed by the shift -d in y.
  r1 = 0.6;
  a = std::cos(theta) * ext(r1);
  b = std::sin(theta) * ext(r1);
  r2 = 0.6;
  c = std::cos(theta) * ext(r2);
  d = std::sin(theta) * -ext(r2);
  // The start point is not plotted, and no first points are discarded: the first few stand
  // a little apart from the dust, as each step only brings them 0.6 times closer.
  x = a;
  y = b;
  for (int k = 0; k <= 9000; k++) {
    // random(100) < 50 exactly when the generator's value is below 16384: odds of one half.
    rnd = random(100);
    // z keeps the old x, so that both coordinates are computed from the old point.
    if (rnd < 50.0f) {
      z = x;
      x = ext(a) * x - ext(b) * y;
      y = ext(b) * z + ext(a) * y;
    } else {
      z = x;
      x = ext(c) * x - ext(d) * y;
      y = ext(d) * z + ext(c) * y - d;
    }
    f_line(x, y, x, y);
  }
}

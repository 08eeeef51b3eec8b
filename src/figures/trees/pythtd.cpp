// A Pythagoras tree of tubes: every node is a tall quadrilateral on its base under a roof
// whose two slopes are the bases of its children; only its two long sides and its apex are
// drawn. The heights of the sides are disturbed at random when the walk backtracks near the root.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"
#include "pc/extended.h"
#include "pc/random.h"

void pythtd() {
  const int p = 10;
  // Index 0: the first node's base; index j: the first child of the path's node of depth
  // j - 1 (the path's node of depth j), and in x2..v2 its second child, still to be visited.
  double x1[p + 1], y1[p + 1], u1[p + 1], v1[p + 1];
  double x2[p + 1], y2[p + 1], u2[p + 1], v2[p + 1];
  int n;
  double s, x, y, u, v, x3, y3;
  f_window(-9.5, 0.3, 10.5f, 12.0f);
  const double w = 0.15;
  // A node on the base z0 -> z1 has the top corners z0 + (a1 + i a2)(z1 - z0) and
  // z0 + (c1 + i c2)(z1 - z0), its apex at z0 + (b1 + i b2)(z1 - z0).
  const double a1 = 0, b1 = 0.5, c1 = 1;
  double a2 = 3, b2 = 3.5, c2 = 3;

  // The disturbance: each height moves halfway back to its starting value 3 and then by
  // w (r1 - r2) / 600, r1 and r2 two values of random(100), the pair for a2 drawn first. That
  // last term is less than w / 6 in size, so after any number of steps a height lies within
  // w/6 (1 + 1/2 + 1/4 + ...) = w/3 = 0.05 of 3, whatever the generator gives. The tree is
  // most sensitive at its top, where twigs that have turned by 180 degrees or more curl back
  // toward the first base; heights within 0.05 of 3 keep them below the window's top edge.
  auto disturbance = [&] {
    int r1 = random(100);
    int r2 = random(100);
    a2 = (ext(a2) + 3) / 2 + ext(w) * (r1 - r2) / 600;
    r1 = random(100);
    r2 = random(100);
    c2 = (ext(c2) + 3) / 2 + ext(w) * (r1 - r2) / 600;
    b2 = (ext(a2) + c2) / 2 + 0.5;
  };
  // Step j draws the path's node of depth j - 1 and stores its two children at index j.
  auto step = [&](int j) {
    x = x1[j - 1];
    y = y1[j - 1];
    u = u1[j - 1];
    v = v1[j - 1];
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
    f_line(x, y, x1[j], y1[j]);
    f_line(u1[j], v1[j], x2[j], y2[j]);
    f_line(u2[j], v2[j], u, v);
  };

  x1[0] = 0;
  y1[0] = 0;
  u1[0] = 1;
  v1[0] = 0;
  f_line(0, 0, 1, 0);
  s = 1;
  disturbance();
  for (int j = static_cast<int>(s); j <= p; j++) step(j);
  // Read as nine binary digits, m is the path's choices at depths 1 to 9. Going to m, the
  // lowest 0 bit of m - 1 turns to 1 and the bits below it to 0: the node of depth s - 1, with
  // s = 10 - (trailing zero bits of m), becomes its parent's second child, and only the nodes
  // below it are drawn anew. The bound is formed with pow and compared as a double.
  for (int m = 1; m <= std::pow(2.0, p - 1.0) - 1; m++) {
    s = p;
    n = m;
    while (n % 2 == 0) {
      n = n / 2;
      s = s - 1;
    }
    if (s < 5) disturbance();
    x1[static_cast<int>(s - 1)] = x2[static_cast<int>(s - 1)];
    y1[static_cast<int>(s - 1)] = y2[static_cast<int>(s - 1)];
    u1[static_cast<int>(s - 1)] = u2[static_cast<int>(s - 1)];
    v1[static_cast<int>(s - 1)] = v2[static_cast<int>(s - 1)];
    for (int j = static_cast<int>(s); j <= p; j++) step(j);
  }
}

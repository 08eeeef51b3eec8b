// The Levy C curve as the dust of two similarities, both scaling by 1/sqrt(2): the first turns
// by 45 degrees about (0, 0), the second by -45 degrees about (1, 0). Every image of the start
// point under every sequence of up to 11 maps is plotted, walking the binary tree of images
// depth first by backtracking over a binary counter.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"

void dustb() {
  const int p = 11;
  // One slot per level 0..p: x1, y1 the node on the current path, x2, y2 its sibling, the
  // image of the same parent under the second map. All values are multiples of 1/64, so the
  // maps round nothing.
  double x1[p + 1], y1[p + 1], x2[p + 1], y2[p + 1];
  double a, b, c, d, x, y, s;
  int m, n, j;
  // Level j from level j - 1: both images of the parent, each from the parent alone, plotted.
  const auto level = [&] {
    x = x1[j - 1];
    y = y1[j - 1];
    x1[j] = a * x - b * y;
    y1[j] = b * x + a * y;
    x2[j] = ((c * x - d * y) + 1) - c;
    y2[j] = (d * x + c * y) - d;
    f_putpixel(x1[j], y1[j], 10);
    f_putpixel(x2[j], y2[j], 10);
  };
  f_window(-1.1, -1, 2.1, 1.4);
  a = 0.5f;
  b = 0.5f;
  c = 0.5f;
  d = -0.5;
  x1[0] = a;
  y1[0] = b;
  // The fixed points of the two maps, then the start point, the image of each under the other.
  f_putpixel(0, 0, 10);
  f_putpixel(1, 0, 10);
  f_putpixel(a, b, 10);
  // First descent: the first map at every level.
  s = 1;
  for (j = static_cast<int>(s); j <= p; j++) level();
  // The path through levels 1 to 10 follows the binary digits of m, level 10 the least
  // significant, a 1 taking the second map's image. From m - 1 to m the digit at level
  // s - 1 = 10 - (trailing zeros of m) turns from 0 to 1: that level switches to its sibling,
  // and only the levels below it are computed anew. Level 11 is never switched. The bound
  // 2^10 - 1 is formed with pow before every pass and compared as a double.
  for (m = 1; m <= std::pow(2.0, 10.0) - 1; m++) {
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

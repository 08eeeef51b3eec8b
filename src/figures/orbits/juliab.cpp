// Julia set of z -> z^2 + c, c = 0.25 + 0.25i, by inverse iteration: from the repelling fixed
// point z*, all preimages under z -> +-sqrt(z - c) down to 12 levels, walked depth-first with
// one slot per level like a binary counter; 8191 pixels, one per node of the tree.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"

// Every expression here is a single operation on stored doubles or an exact halving, and for
// this tree that gives bit for bit what extended intermediates give: plain double suffices.
void juliab() {
  const int p = 12;
  // Per level 0 ... p: the node on the current path, and the other child of the same parent.
  double x1[p + 1], y1[p + 1], x2[p + 1], y2[p + 1];
  double a, b, a1, b1, r1, x, y, r, t, m, s;
  int n;

  // Computes level j from the node of level j - 1: the principal square root of (parent - c)
  // and its negative, both plotted. The principal root has a real part >= 0 and the sign of
  // y - b in its imaginary part (non-negative for y = b).
  auto level = [&](int j) {
    x = x1[j - 1];
    y = y1[j - 1];
    r = std::sqrt(std::pow(x - a, 2.0f) + std::pow(y - b, 2.0f)) / 2.0f;
    t = (x - a) / 2.0f;
    x1[j] = std::sqrt(r + t);
    x2[j] = -x1[j];
    y1[j] = std::sqrt(r - t);
    if (y < b) y1[j] = -y1[j];
    y2[j] = -y1[j];
    f_putpixel(x1[j], y1[j], 10);
    f_putpixel(x2[j], y2[j], 10);
  };

  f_window(-2.0, -1.5, 2.0f, 1.5f);
  a = 0.25f;
  b = 0.25f;
  // z* = 1/2 + sqrt(1/4 - c), by the same principal-root formula; 1/4 - c has imaginary part -b.
  a1 = (0.25f - a) / 2.0f;
  b1 = -b / 2.0f;
  r1 = std::sqrt(std::pow(a1, 2.0f) + std::pow(b1, 2.0f));
  x1[0] = std::sqrt(r1 + a1) + 0.5f;
  y1[0] = std::sqrt(r1 - a1);
  if (b > 0) y1[0] = -y1[0];
  f_putpixel(x1[0], y1[0], 10);

  // First descent: the principal root at every level.
  s = 1;
  for (int j = static_cast<int>(s); j <= p; j++) level(j);

  // The path through levels 1 to p - 1 follows the binary digits of m, level 1 the most
  // significant. Counting m up switches the level of its lowest 1 digit to the other root;
  // the levels below it are recomputed, the ones above are kept. The bound 2^11 - 1 is
  // evaluated before every pass and compared as a double.
  for (m = 1; m <= std::pow(2.0, 11.0f) - 1; m = m + 1) {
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

// The structure of a binary tree as a diagram of brackets: under a trunk, seven levels of bars,
// each with a leg at both ends that reaches down to the middle of a child's bar. Widths and
// vertical steps halve from level to level, so the levels crowd toward the line y = 2.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"

void tree2() {
  f_window(-2, -0.5, 2, 2.5);
  f_line(0, 0, 0, 1);
  for (int k = 1; k <= 7; k++) {
    // Level k cuts the width from -2 to 2 into 2^(k-1) cells of width 4h; node l sits in the
    // middle of cell l and its bar spans the cell's middle half, so its legs end exactly at the
    // bar midpoints of nodes 2l - 1 and 2l of the next level.
    const double h = std::pow(2.0, 1 - k);
    for (int l = 1; l <= 1 << (k - 1); l++) {
      const double x = (4 * l - 2) * h + (-2);
      const double y = 2 - h;
      f_line(x - h, y + h / 2, x - h, y);
      f_line(x - h, y, x + h, y);
      f_lineto(x + h, y + h / 2);
    }
  }
}

// The structure of a ternary tree: from every node three straight branches at 0, 120 and 240
// degrees lead to its three children, each level 0.45 times as long as the one above. A node of
// level m is named by the m base-3 digits of its index and placed by one step per digit.
#include <cmath>

#include "drawing/world.h"
#include "figures/figures.h"
#include "pc/extended.h"

void tree3() {
  const double pi = 3.141592653589793;
  f_window(-1.2, -0.9, 1.2, 0.9);
  const int p = 5;
  const double a = 0.45;
  double t[p + 1];  // the digits of n, t[1] the least significant
  // Every node takes its steps and branches from a few fixed numbers, each formed once here
  // exactly as it would be in place: 0.45^k in extended precision, the unit vector of each
  // digit's direction, and sqrt(3)/2.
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
    // The level's bound is formed with pow and compared as a double; 3^m is exact.
    for (int n = 0; n <= std::pow(3.0, m) - 1; n++) {
      int n1 = n;
      for (int l = 1; l <= m; l++) {
        t[l] = n1 % 3;
        n1 = n1 / 3;
      }
      // The node is the sum over its digits of 0.45^k times the unit vector of digit t[k]: the
      // least significant digit takes the longest step.
      double x = 0, y = 0;
      int k;
      for (k = 1; k <= m; k++) {
        const int digit = static_cast<int>(t[k]);
        x = x + cosine[digit] * power[k];
        y = y + sine[digit] * power[k];
      }
      // Here k = m + 1: branches of length 0.45^(m+1), in the same three directions as the
      // steps, end exactly at the node's three children.
      f_line(x, y, x + power[k], y);
      f_line(x, y, x - power[k] * 0.5, y + half_sqrt3 * power[k]);
      f_line(x, y, x - power[k] * 0.5, y - half_sqrt3 * power[k]);
    }
  }
}

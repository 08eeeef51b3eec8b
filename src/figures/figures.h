// The eighteen figures of the gallery and the one table that lists them: menu number, routine
// name, title, and for some the index they walk by its digits. The gallery's menu and
// dispatch, the export tool and the explanation panel read it.
#pragma once
#include <span>
#include <string_view>

// The figure routines. Each sets its own world window and draws to completion.
void archi();     // curves/archi.cpp      Archimedes spiral
void logspira();  // curves/logspira.cpp   logarithmic spiral
void spherspi();  // curves/spherspi.cpp   spherical spiral
void brownl();    // curves/brownl.cpp     Brownian line (random)
void koch();      // curves/koch.cpp       Koch curve
void mink();      // curves/mink.cpp       Minkowski sausage
void cloud2();    // orbits/cloud2.cpp     orbits of a dynamical system
void mira();      // orbits/mira.cpp       orbits of Mira's system
void mandel();    // orbits/mandel.cpp     Mandelbrot set
void juliab();    // orbits/juliab.cpp     Julia set by backtracking
void dust();      // dusts/dust.cpp        dust, Monte Carlo (random)
void dustb();     // dusts/dustb.cpp       dust, backtracking
void sier();      // dusts/sier.cpp        Sierpinski sieve
void pytht1();    // trees/pytht1.cpp      Pythagoras tree, binary number system
void pytht2();    // trees/pytht2.cpp      lopsided Pythagoras tree
void pythtd();    // trees/pythtd.cpp      Pythagoras tree with random disturbance (random)
void tree2();     // trees/tree2.cpp       binary tree structure
void tree3();     // trees/tree3.cpp       ternary tree structure

namespace figures {

// How a routine walks an index by its digits, where every index makes the same number of
// drawing steps: then the index of the step shown follows from the step count alone, and the
// explanation panel (explain/panel.h) shows it with its digits without the routine saying a
// word. Declared beside the routine in the figure table.
//
// The walk's steps begin at step `first` (1-based: 1 is the routine's first drawing call) and
// take `each` steps an index. With `digits` > 0 it is one run of the indices 0 to
// base^digits - 1, each written with that many digits (koch: 256 indices of 4 base-4 digits).
// With `digits` 0 it goes by levels m = 0, 1, 2, ...: level m holds base^m indices of m digits,
// numbered from 0, or from base^m when `leading_one` (the digits follow a leading 1: pytht1's
// squares 2^m to 2^(m+1) - 1).
struct DigitWalk {
  const char* index = nullptr;  // the index's name in the routine; null: no such walk
  int base = 0;
  int digits = 0;
  int first = 0;
  int each = 0;
  const char* level = nullptr;  // the level's name in the routine, by levels
  bool leading_one = false;
};

struct Figure {
  short number;         // menu number
  const char* routine;  // routine name
  const char* title;    // e.g. "Koch Curve"; the menu puts its own leader before it
  void (*draw)();       // the routine
  bool uses_random;     // draws from the random generator
  DigitWalk walk;       // the index it walks by its digits, if one is exact (index null if not)
};

// All eighteen, in menu order (increasing number).
std::span<const Figure> all();
// The figure with this menu number or routine name; null when there is none.
const Figure* find(int number);
const Figure* find(std::string_view routine);

}  // namespace figures

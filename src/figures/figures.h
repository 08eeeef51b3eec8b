// The eighteen figures of the gallery and the one table that lists them: menu number, routine
// name, title. The gallery's menu and dispatch and the export tool both read it.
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

struct Figure {
  short number;         // menu number
  const char* routine;  // routine name
  const char* title;    // e.g. "Koch Curve"; the menu puts its own leader before it
  void (*draw)();       // the routine
  bool uses_random;     // draws from the random generator
};

// All eighteen, in menu order (increasing number).
std::span<const Figure> all();
// The figure with this menu number or routine name; null when there is none.
const Figure* find(int number);
const Figure* find(std::string_view routine);

}  // namespace figures

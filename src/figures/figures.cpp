#include "figures/figures.h"

#include <array>

namespace figures {
namespace {

// One line per figure, in menu order. The leaders of two or three dots and the double blank
// after a one-digit number are part of the menu texts.
constexpr std::array<Figure, 18> kFigures = {{
    {1, "archi", "1  .. Archimedes Spiral", archi, false},
    {2, "brownl", "2  .. Brownian Line", brownl, true},
    {5, "cloud2", "5  .. Orbits Of A Dynamical System", cloud2, false},
    {11, "dust", "11 .. Dust Fractal, Monte Carlo Method", dust, true},
    {12, "dustb", "12 ... Dust Fractal, Backtracking", dustb, false},
    {16, "juliab", "16 .. Julia Fractal Of Z = Z ^ 2 + C, Backtracking", juliab, false},
    {17, "koch", "17 .. Koch Curve", koch, false},
    {20, "logspira", "20 .. Logarithmic Spiral", logspira, false},
    {21, "mandel", "21 ... Mandelbrot set, total view", mandel, false},
    {25, "mink", "25 .. Minkowski Sausage", mink, false},
    {26, "mira", "26 .. Orbits Of Mira's System", mira, false},
    {29, "pytht1", "29 ... Pythagoras Tree, Using Binary Number System", pytht1, false},
    {31, "pytht2", "31 ... Lopsided Pythagoras Tree, Using Binary Number System", pytht2, false},
    {33, "pythtd", "33 .. Pythagoras Tree, Backtracking With Random Disturbance", pythtd, true},
    {34, "sier", "34 .. Sierpinski Sieve", sier, false},
    {35, "spherspi", "35 .. Spherical Spiral", spherspi, false},
    {37, "tree2", "37 .. Structure Of A Binary Tree", tree2, false},
    {38, "tree3", "38 ... Structure Of A Ternary Tree", tree3, false},
}};

}  // namespace

std::span<const Figure> all() { return kFigures; }

const Figure* find(int number) {
  for (const Figure& f : kFigures)
    if (f.number == number) return &f;
  return nullptr;
}

const Figure* find(std::string_view routine) {
  for (const Figure& f : kFigures)
    if (routine == f.routine) return &f;
  return nullptr;
}

std::string_view title(const Figure& f) {
  std::string_view t = f.menu_text;
  const auto dots = t.find(" ..");
  t.remove_prefix(t.find_first_not_of('.', dots + 1));
  return t.substr(t.find_first_not_of(' '));
}

}  // namespace figures

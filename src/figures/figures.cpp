#include "figures/figures.h"

#include <array>

namespace figures {
namespace {

// One line per figure, in menu order.
constexpr std::array<Figure, 18> kFigures = {{
    {1, "archi", "Archimedes Spiral", archi, false},
    {2, "brownl", "Brownian Line", brownl, true},
    {5, "cloud2", "Orbits Of A Dynamical System", cloud2, false},
    {11, "dust", "Dust Fractal, Monte Carlo Method", dust, true},
    {12, "dustb", "Dust Fractal, Backtracking", dustb, false},
    {16, "juliab", "Julia Fractal Of Z = Z ^ 2 + C, Backtracking", juliab, false},
    {17, "koch", "Koch Curve", koch, false},
    {20, "logspira", "Logarithmic Spiral", logspira, false},
    {21, "mandel", "Mandelbrot set, total view", mandel, false},
    {25, "mink", "Minkowski Sausage", mink, false},
    {26, "mira", "Orbits Of Mira's System", mira, false},
    {29, "pytht1", "Pythagoras Tree, Using Binary Number System", pytht1, false},
    {31, "pytht2", "Lopsided Pythagoras Tree, Using Binary Number System", pytht2, false},
    {33, "pythtd", "Pythagoras Tree, Backtracking With Random Disturbance", pythtd, true},
    {34, "sier", "Sierpinski Sieve", sier, false},
    {35, "spherspi", "Spherical Spiral", spherspi, false},
    {37, "tree2", "Structure Of A Binary Tree", tree2, false},
    {38, "tree3", "Structure Of A Ternary Tree", tree3, false},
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

}  // namespace figures

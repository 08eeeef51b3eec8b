#include "figures/figures.h"

#include <array>

namespace figures {
namespace {

// The digit walks. koch draws its first point with f_line (step 1), then segment n at step
// n + 2, mink likewise; sier's triangles and tree3's nodes take three steps each from step 1,
// level by level, and pytht1's squares four.
constexpr DigitWalk kKoch{.index = "n", .base = 4, .digits = 4, .first = 2, .each = 1};
constexpr DigitWalk kMink{.index = "n", .base = 8, .digits = 3, .first = 2, .each = 1};
constexpr DigitWalk kPytht1{
    .index = "n", .base = 2, .first = 1, .each = 4, .level = "m", .leading_one = true};
constexpr DigitWalk kSier{.index = "n", .base = 3, .first = 1, .each = 3, .level = "m"};
constexpr DigitWalk kTree3{.index = "n", .base = 3, .first = 1, .each = 3, .level = "m"};
constexpr DigitWalk kNone{};

// One line per figure, in menu order.
constexpr std::array<Figure, 18> kFigures = {{
    {1, "archi", "Archimedes Spiral", archi, false, kNone},
    {2, "brownl", "Brownian Line", brownl, true, kNone},
    {5, "cloud2", "Orbits Of A Dynamical System", cloud2, false, kNone},
    {11, "dust", "Dust Fractal, Monte Carlo Method", dust, true, kNone},
    {12, "dustb", "Dust Fractal, Backtracking", dustb, false, kNone},
    {16, "juliab", "Julia Fractal Of Z = Z ^ 2 + C, Backtracking", juliab, false, kNone},
    {17, "koch", "Koch Curve", koch, false, kKoch},
    {20, "logspira", "Logarithmic Spiral", logspira, false, kNone},
    {21, "mandel", "Mandelbrot set, total view", mandel, false, kNone},
    {25, "mink", "Minkowski Sausage", mink, false, kMink},
    {26, "mira", "Orbits Of Mira's System", mira, false, kNone},
    {29, "pytht1", "Pythagoras Tree, Using Binary Number System", pytht1, false, kPytht1},
    {31, "pytht2", "Lopsided Pythagoras Tree, Using Binary Number System", pytht2, false, kNone},
    {33, "pythtd", "Pythagoras Tree, Backtracking With Random Disturbance", pythtd, true, kNone},
    {34, "sier", "Sierpinski Sieve", sier, false, kSier},
    {35, "spherspi", "Spherical Spiral", spherspi, false, kNone},
    {37, "tree2", "Structure Of A Binary Tree", tree2, false, kNone},
    {38, "tree3", "Structure Of A Ternary Tree", tree3, false, kTree3},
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

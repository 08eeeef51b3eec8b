// The orbits and escape-time sets: what each draws, checked through the recorder against the
// maps that define the figure, and on the headless screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "drawing/call_log.h"
#include "drawing/grafica.h"
#include "figures/figures.h"
#include "figures/orbits/mandel.h"
#include "pc/extended.h"
#include "pc/graphics.h"
#include "session.h"

namespace {

using drawing::Call;

struct Pt {
  double x, y;
};

// The world points of the plotting calls, in order (a zero-length line counts as its point).
std::vector<Pt> points(const drawing::CallLog& log) {
  std::vector<Pt> pts;
  for (const Call& c : log.calls)
    if (c.kind != Call::window) pts.push_back({c.x0, c.y0});
  return pts;
}

bool near(Pt p, Pt q, double tol) {
  return std::abs(p.x - q.x) <= tol && std::abs(p.y - q.y) <= tol;
}

// ---------------------------------------------------------------------------------------------
// The range of the points drawn: every line is a point, and the stated ranges are bounds
// rounded outward, so the extremes lie inside them and within `slack` of them.

struct RangeFacts {
  const char* routine;
  void (*draw)();
  double x0, x1, y0, y1, slack;  // world x and y of the points drawn
};

void PrintTo(const RangeFacts& f, std::ostream* os) { *os << f.routine; }

class OrbitFigure : public ::testing::TestWithParam<RangeFacts> {};

TEST_P(OrbitFigure, PointsAndRange) {
  const RangeFacts& f = GetParam();
  test::Session s;
  s.open();
  grafica_palette(0, 0);
  drawing::CallLog log;
  f.draw();
  for (const Call& c : log.calls)
    ASSERT_TRUE(c.kind != Call::line || (c.x0 == c.x1 && c.y0 == c.y1)) << "a point";

  const std::vector<Pt> pts = points(log);
  ASSERT_FALSE(pts.empty());
  const auto [xlo, xhi] =
      std::minmax_element(pts.begin(), pts.end(), [](Pt p, Pt q) { return p.x < q.x; });
  const auto [ylo, yhi] =
      std::minmax_element(pts.begin(), pts.end(), [](Pt p, Pt q) { return p.y < q.y; });
  EXPECT_GE(xlo->x, f.x0);
  EXPECT_LT(xlo->x, f.x0 + f.slack);
  EXPECT_LE(xhi->x, f.x1);
  EXPECT_GT(xhi->x, f.x1 - f.slack);
  EXPECT_GE(ylo->y, f.y0);
  EXPECT_LT(ylo->y, f.y0 + f.slack);
  EXPECT_LE(yhi->y, f.y1);
  EXPECT_GT(yhi->y, f.y1 - f.slack);

  // On the screen: spanning exactly the pixels of those extremes.
  int c0 = 640, c1 = -1, r0 = 480, r1 = -1;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (s.screen().at(x, y))
        c0 = std::min(c0, x), c1 = std::max(c1, x), r0 = std::min(r0, y), r1 = std::max(r1, y);
  EXPECT_EQ(c0, drawing::map_x(xlo->x));
  EXPECT_EQ(c1, drawing::map_x(xhi->x));
  EXPECT_EQ(r0, drawing::map_y(ylo->y));
  EXPECT_EQ(r1, drawing::map_y(yhi->y));
}

INSTANTIATE_TEST_SUITE_P(Orbits, OrbitFigure,
                         ::testing::Values(
                             // cloud2 draws the orbit's y across and its x down.
                             RangeFacts{"cloud2", cloud2, -4.2, 4.1, -2.9, 5.6, 0.1},
                             RangeFacts{"mira", mira, -15.8, 19.6, -12.6, 12.7, 0.1},
                             RangeFacts{"juliab", juliab, -0.96, 0.96, -1.11, 1.11, 0.01}),
                         [](const auto& info) { return std::string(info.param.routine); });

// ---------------------------------------------------------------------------------------------
// cloud2 and mira: x' = c y + F(x), y' = F(x') - x, each pass plotting the point before its
// update.

Pt cloud2_step(Pt p) {
  auto F = [](double t) { return t > 0 ? 0.51 * t : -0.49 * t; };
  const double x = 0.9995 * p.y + F(p.x);
  return {x, F(x) - p.x};
}

Pt mira_step(Pt p) {
  const double a = 0.7, c = 2 - 2 * a;
  auto F = [&](double t) { return a * t + c * t * t / (1 + t * t); };
  const double x = 0.9998 * p.y + F(p.x);
  return {x, F(x) - p.x};
}

// Each drawn point is one step of the map from the one drawn before it; `swap` for cloud2,
// which draws (y, x).
void expect_orbit(const std::vector<Pt>& drawn, Pt (*step)(Pt), bool swap) {
  auto orbit = [&](Pt p) { return swap ? Pt{p.y, p.x} : p; };
  for (std::size_t k = 0; k + 1 < drawn.size(); ++k) {
    const Pt next = step(orbit(drawn[k])), got = orbit(drawn[k + 1]);
    ASSERT_NEAR(got.x, next.x, 1e-13 * std::max(1.0, std::abs(next.x))) << "point " << k + 1;
    ASSERT_NEAR(got.y, next.y, 1e-13 * std::max(1.0, std::abs(next.y))) << "point " << k + 1;
  }
}

TEST(Cloud2, EveryPointFromTheStartOnTheOrbitVerticalAndAcross) {
  test::Session s;
  s.open();
  drawing::CallLog log;
  cloud2();
  const std::vector<Pt> drawn = points(log);
  ASSERT_EQ(drawn.size(), 9001u);
  EXPECT_EQ(drawn[0].x, 1);
  EXPECT_EQ(drawn[0].y, 4);
  EXPECT_TRUE(near(drawn[1], {-2.449855, 3.0395}, 1e-12));
  EXPECT_TRUE(near(drawn[2], {-2.5992, -0.8985}, 1e-4));
  expect_orbit(drawn, cloud2_step, true);
  // The start point at world (1, 4) is pixel (360, 360).
  EXPECT_EQ(s.screen().at(360, 360), 15);
}

TEST(Mira, RunInOf101PointsThenTheOrbit) {
  test::Session s;
  s.open();
  drawing::CallLog log;
  mira();
  const std::vector<Pt> drawn = points(log);
  ASSERT_EQ(drawn.size(), 11900u);

  std::vector<Pt> it = {{0, 12.1}};  // it[k]: the k-th iterate
  for (int k = 1; k <= 102; ++k) it.push_back(mira_step(it.back()));
  EXPECT_TRUE(near(it[1], {12.09758, 9.064234102280908}, 1e-12));
  EXPECT_TRUE(near(it[2], {18.12665535774136, 1.1892582274880414}, 1e-12));
  EXPECT_TRUE(near(it[3], {14.475858603330586, -7.396404008293315}, 1e-12));
  for (int k = 0; k <= 3; ++k)
    for (const Pt& p : drawn) ASSERT_FALSE(near(p, it[k], 1e-9)) << "iterate " << k << " drawn";

  // Pass 100 plots nothing, pass 101 plots the 101st iterate; then one step a point.
  EXPECT_TRUE(near(drawn[0], it[101], 1e-9));
  EXPECT_FALSE(near(drawn[0], it[100], 1e-3));
  EXPECT_FALSE(near(drawn[0], it[102], 1e-3));
  expect_orbit(drawn, mira_step, false);
}

// ---------------------------------------------------------------------------------------------
// mandel: the grid c = a + bi, i = -160 ... 160, j = 0 ... 100, formed as the x87 forms it:
// in extended precision, rounded to double once where a and b are stored.

double grid_a(int i) { return (ext(1.65) * i) / 160 + (-0.55); }
double grid_b(int j) { return (ext(1.4) * j) / 100; }
// The same in plain double arithmetic, rounding after every operation.
double plain_a(int i) { return (1.65 * i) / 160.0 + (-0.55); }
double plain_b(int j) { return (1.4 * j) / 100.0; }

int grid_i(double a) { return static_cast<int>(std::lround((a + 0.55) * 160 / 1.65)); }
int grid_j(double b) { return static_cast<int>(std::lround(std::abs(b) * 100 / 1.4)); }

// Membership by a complex iteration of its own: whether the 50 tests of |z|^2 against 16, from
// z_0 = c, all stay at or below it; whether the 51st iterate, computed but never tested, lies
// beyond; and how many steps it takes to escape at all (0: not within `steps`).
struct Orbit {
  bool survives, next_out;
  int escape;
};

Orbit orbit(double a, double b, int steps = 51) {
  ext x = a, y = b;
  for (int k = 0; k < steps; ++k) {
    if (x * x + y * y > 16) return {k >= 50, k == 50, k};
    const ext u = x * x - y * y + a;
    y = 2 * x * y + b;
    x = u;
  }
  return {true, false, 0};
}

struct MandelRun {
  test::Session s;
  drawing::CallLog log;
  std::set<std::pair<int, int>> drawn;  // grid (i, j) of the points of the set
  MandelRun() {
    s.open();
    grafica_palette(0, 0);
    mandel();
    for (std::size_t k = 1; k < log.calls.size(); k += 2)
      drawn.insert({grid_i(log.calls[k].x0), grid_j(log.calls[k].y0)});
  }
};

TEST(Mandel, PointsInPairsAtBAndMinusBColumnByColumn) {
  MandelRun r;
  const auto& calls = r.log.calls;
  ASSERT_EQ(calls.front().kind, Call::window);
  EXPECT_EQ(std::vector<double>({calls[0].x0, calls[0].y0, calls[0].x1, calls[0].y1}),
            std::vector<double>({-2.2, -1.4, 1.1, 1.4}));
  EXPECT_EQ(r.log.count(Call::putpixel), calls.size() - 1);
  ASSERT_EQ(calls.size() % 2, 1u);
  std::pair<int, int> before{-161, 0};
  for (std::size_t k = 1; k < calls.size(); k += 2) {
    const Call &up = calls[k], &down = calls[k + 1];
    const int i = grid_i(up.x0), j = grid_j(up.y0);
    ASSERT_TRUE(i >= -160 && i <= 160 && j >= 0 && j <= 100) << up.x0 << " " << up.y0;
    // a and b are exactly the stored grid values; the mirror point follows at once.
    ASSERT_EQ(up.x0, grid_a(i));
    ASSERT_EQ(up.y0, grid_b(j));
    ASSERT_EQ(down.x0, up.x0);
    ASSERT_EQ(down.y0, -up.y0);
    ASSERT_TRUE(up.color == 10 && down.color == 10);
    ASSERT_LT(before, std::make_pair(i, j)) << "left to right, from the axis outwards";
    before = {i, j};
  }
  EXPECT_EQ(r.s.count(0) + r.s.count(10), 640 * 480);
}

TEST(Mandel, DrawsThePointsWhoseFirstFiftyTestsStayWithinTheBound) {
  MandelRun r;
  int late = 0, next_out = 0;
  for (int i = -160; i <= 160; ++i)
    for (int j = 0; j <= 100; ++j) {
      const double a = grid_a(i), b = grid_b(j);
      const Orbit o = orbit(a, b);
      ASSERT_EQ(r.drawn.count({i, j}) == 1, o.survives) << "i " << i << " j " << j;
      next_out += o.next_out;
      // Points of the disc around -1 and of the main cardioid, away from their edges.
      const double q = std::hypot(a - 0.25, b), t = std::atan2(b, a - 0.25);
      if (std::hypot(a + 1, b) < 0.249 || q < 0.499 * (1 - std::cos(t))) {
        ASSERT_TRUE(r.drawn.count({i, j})) << "inside: i " << i << " j " << j;
      }
      if (std::hypot(a, b) > 2) {
        ASSERT_FALSE(r.drawn.count({i, j})) << "outside: i " << i << " j " << j;
      }
      // Near the cusp at 1/4 some points outside the set take longer than 50 steps.
      if (o.survives && q < 0.1 && orbit(a, b, 10000).escape > 0) ++late;
    }
  EXPECT_GT(late, 0) << "points outside the set drawn near the cusp";
  EXPECT_GT(next_out, 0) << "points drawn although their next iterate lies beyond the bound";
}

TEST(Mandel, EachHalfIsTruncatedOnItsOwn) {
  MandelRun r;
  // j = 0 is drawn twice on row 240; j = 1 (b = 0.014, 2.4 pixels) on row 242 below and on
  // row 237 above, not 238: -2.4 truncates toward zero to -2.
  const int col = drawing::map_x(grid_a(0));  // a = -0.55, in the main cardioid
  EXPECT_EQ(drawing::map_y(grid_b(1)), 242);
  EXPECT_EQ(drawing::map_y(-grid_b(1)), 237);
  EXPECT_EQ(r.s.screen().at(col, 240), 10);
  EXPECT_EQ(r.s.screen().at(col, 242), 10);
  EXPECT_EQ(r.s.screen().at(col, 237), 10);
  for (int row : {238, 239, 241})
    for (int x = 0; x < 640; ++x) ASSERT_EQ(r.s.screen().at(x, row), 0) << x << " " << row;
}

TEST(Mandel, GridFormedInExtendedPrecision) {
  MandelRun r;
  // j = 5: 1.4 (stored as 1.39999999999999991) times 5 is exactly 7 - 2^-51 in extended
  // precision; divided by 100 it rounds to the double just below 0.07, a hair less than 12
  // pixels from the axis: row 251. In plain double 1.4 * 5 rounds (a tie, to even) to 7, 7 / 100 to
  // the double just above 0.07, and the row would be 252.
  EXPECT_LT(grid_b(5), 0.07);
  EXPECT_EQ(plain_b(5), 0.07);
  EXPECT_EQ(drawing::map_y(grid_b(5)), 251);
  EXPECT_EQ(drawing::map_y(plain_b(5)), 252);
  EXPECT_EQ(drawing::map_y(-grid_b(5)), 228);
  EXPECT_EQ(drawing::map_y(-plain_b(5)), 227);

  // Every grid column is 2 pixels from the next and every fifth row 12, so each lies on a pixel
  // boundary and its two neighbouring pixels belong to no other column or row. Where the two
  // formations part, the routine's pixels are on the extended side and the other side is empty.
  auto column_lit = [&](int x) {
    for (int y = 0; y < 480; ++y)
      if (r.s.screen().at(x, y)) return true;
    return false;
  };
  auto row_lit = [&](int y) {
    for (int x = 0; x < 640; ++x)
      if (r.s.screen().at(x, y)) return true;
    return false;
  };
  int columns = 0, rows = 0;
  for (int i = -160; i <= 160; ++i) {
    const int ext = drawing::map_x(grid_a(i)), plain = drawing::map_x(plain_a(i));
    if (ext == plain) continue;
    ++columns;
    EXPECT_FALSE(column_lit(plain)) << "i " << i;
    bool any = false;
    for (int j = 0; j <= 100; ++j) any = any || r.drawn.count({i, j});
    EXPECT_EQ(column_lit(ext), any) << "i " << i;
  }
  for (int j = 0; j <= 100; ++j)
    for (double sign : {1.0, -1.0}) {
      const int ext = drawing::map_y(sign * grid_b(j)), plain = drawing::map_y(sign * plain_b(j));
      if (ext == plain) continue;
      ++rows;
      EXPECT_FALSE(row_lit(plain)) << "j " << j;
      bool any = false;
      for (int i = -160; i <= 160; ++i) any = any || r.drawn.count({i, j});
      EXPECT_EQ(row_lit(ext), any) << "j " << j;
    }
  EXPECT_GT(columns, 0);
  EXPECT_GT(rows, 0);

  // Counted over the pixels drawn, plain double would move thousands of them by one.
  int moved = 0;
  for (std::size_t k = 1; k < r.log.calls.size(); ++k) {
    const Call& c = r.log.calls[k];
    const double b = std::signbit(c.y0) ? -plain_b(grid_j(c.y0)) : plain_b(grid_j(c.y0));
    moved += drawing::map_x(plain_a(grid_i(c.x0))) != drawing::map_x(c.x0) ||
             drawing::map_y(b) != drawing::map_y(c.y0);
  }
  EXPECT_GT(moved, 1000);
}

// The escape test on points of one's choosing: above 16 escapes, exactly 16 stays, and the
// new iterate of the last step is never tested.
struct BoundCase {
  double a, b;
  int limit;
  bool bounded;
  const char* why;
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.why; }

class MandelBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(MandelBound, StrictAboveSixteen) {
  const BoundCase& c = GetParam();
  EXPECT_EQ(orbits::bounded(c.a, c.b, c.limit), c.bounded) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MandelBound,
    ::testing::Values(BoundCase{0, 4, 1, true, "|c|^2 = 16 exactly does not escape"},
                      BoundCase{4, 0, 1, true, "nor on the real axis"},
                      BoundCase{0, std::nextafter(4.0, 5.0), 1, false, "just above 16 escapes"},
                      BoundCase{4, 0x1p-30, 1, true, "16 + 2^-60 is held as 16: a tie, even"},
                      BoundCase{4, 0x1.0000000000001p-30, 1, false, "just past that tie escapes"},
                      BoundCase{0, 4, 2, false, "z_1 = -16 + 4i escapes at the second test"},
                      BoundCase{3, 0, 1, true, "z_1 = 12 is computed but not tested"},
                      BoundCase{3, 0, 2, false, "and tested by the next step"},
                      BoundCase{-2, 0, 50, true, "c = -2 stays at 2 for ever"},
                      BoundCase{0.3, 0, 50, false, "right of the cusp on the axis escapes"}));

// ---------------------------------------------------------------------------------------------
// juliab: the tree of preimages of z* under z -> +-sqrt(z - c), c = 0.25 + 0.25i, computed
// here node by node from z* with the principal complex square root.

using Z = std::complex<double>;
const Z kC{0.25, 0.25};
const Z kZStar = 0.5 + std::sqrt(0.25 - kC);

// The node of `level` on the path of pass m: the digits of m, level 1 the most significant of
// 11, choose the negative root where they are 1.
Z node(int m, int level) {
  Z z = kZStar;
  for (int l = 1; l <= level; ++l) {
    z = std::sqrt(z - kC);
    if ((m >> (11 - l)) & 1) z = -z;
  }
  return z;
}

// What a pass plots when it computes levels `first` to 12: both roots of each level's parent.
std::vector<Z> pass_points(int m, int first) {
  std::vector<Z> pts;
  for (int l = first; l <= 12; ++l) {
    const Z r = std::sqrt(node(m, l - 1) - kC);
    pts.push_back(r);
    pts.push_back(-r);
  }
  return pts;
}

int trailing_zeros(int m) {
  int n = 0;
  while (m % 2 == 0) m /= 2, ++n;
  return n;
}

// Index of the first point of pass m (0: the first descent): after z*, the first descent's 24
// points and 2 points for each level of the passes before m.
std::size_t pass_start(int m) {
  if (m == 0) return 1;
  std::size_t k = 1 + 24;
  for (int q = 1; q < m; ++q) k += 2 * (1 + trailing_zeros(q));
  return k;
}

std::vector<Pt> juliab_points() {
  test::Session s;
  s.open();
  drawing::CallLog log;
  juliab();
  return points(log);
}

bool near(Pt p, Z z) { return near(p, {z.real(), z.imag()}, 1e-12); }

TEST(Juliab, FixedPointFirstAndAgainAsItsOwnRoot) {
  const std::vector<Pt> pts = juliab_points();
  ASSERT_EQ(pts.size(), 8191u);
  EXPECT_TRUE(near(pts[0], {0.8535533905932737, -0.3535533905932738}, 1e-15));
  EXPECT_TRUE(near(pts[0], kZStar));
  // Level 1: the principal root of z* - c = z*^2 is z* itself, then -z*.
  EXPECT_DOUBLE_EQ(pts[1].x, pts[0].x);
  EXPECT_DOUBLE_EQ(pts[1].y, pts[0].y);
  EXPECT_DOUBLE_EQ(pts[2].x, -pts[0].x);
  EXPECT_DOUBLE_EQ(pts[2].y, -pts[0].y);
}

TEST(Juliab, WalksTheTreeLikeABinaryCounter) {
  const std::vector<Pt> pts = juliab_points();
  std::vector<Z> expected = {kZStar};
  for (int m = 0; m <= 2047; ++m)
    for (Z z : pass_points(m, m == 0 ? 1 : 12 - trailing_zeros(m))) expected.push_back(z);
  ASSERT_EQ(pts.size(), expected.size());
  for (std::size_t k = 0; k < pts.size(); ++k)
    ASSERT_TRUE(near(pts[k], expected[k])) << "point " << k;

  // Each node is plotted once; the subtree below z* at level 1 repeats the whole tree, so only
  // the 4096 nodes of level 12 are distinct points.
  std::set<std::pair<double, double>> distinct;
  for (const Pt& p : pts) distinct.insert({p.x, p.y});
  EXPECT_EQ(distinct.size(), 4096u);
}

// Passes and the levels they compute: those below the level that switches to its other root.
struct PassCase {
  int m, first;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << "m " << c.m; }

class JuliabPass : public ::testing::TestWithParam<PassCase> {};

TEST_P(JuliabPass, RecomputesOnlyTheLevelsBelowTheSwitch) {
  const PassCase& c = GetParam();
  const std::vector<Pt> pts = juliab_points();
  const std::vector<Z> want = pass_points(c.m, c.first);
  const std::size_t k0 = pass_start(c.m);
  ASSERT_LE(k0 + want.size(), pts.size());
  for (std::size_t k = 0; k < want.size(); ++k)
    ASSERT_TRUE(near(pts[k0 + k], want[k])) << "point " << k << " of the pass";
  // The next pass starts right after it.
  if (c.m < 2047) {
    const int m = c.m + 1;
    EXPECT_TRUE(near(pts[k0 + want.size()], pass_points(m, 12 - trailing_zeros(m)).front()));
  } else {
    EXPECT_EQ(k0 + want.size(), pts.size()) << "the last pass";
  }
}

INSTANTIATE_TEST_SUITE_P(Passes, JuliabPass,
                         ::testing::Values(PassCase{0, 1}, PassCase{1, 12}, PassCase{2, 11},
                                           PassCase{1023, 12}, PassCase{1024, 2},
                                           PassCase{2047, 12}),
                         [](const auto& info) { return "m" + std::to_string(info.param.m); });

}  // namespace

// The curves and walks: what each draws, checked through the recorder against the curve's own
// mathematics (closed forms for the spirals, recursive construction for the self-similar
// curves, a replay of the generator for the walk) and on the headless screen.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "drawing/call_log.h"
#include "drawing/grafica.h"
#include "figures/figures.h"
#include "pc/extended.h"
#include "pc/random.h"
#include "session.h"

namespace {

using drawing::Call;
using Point = std::complex<double>;

const double kPi = 3.141592653589793;

using test::Box;
using test::lit_box;

// The polyline as drawn: the end of the f_line, then the end of every f_lineto.
std::vector<Point> polyline(const drawing::CallLog& log) {
  std::vector<Point> pts;
  for (const Call& c : log.calls)
    if (c.kind == Call::line || c.kind == Call::lineto) pts.emplace_back(c.x1, c.y1);
  return pts;
}

// ---------------------------------------------------------------------------------------------
// Reference polylines, built without the figures' methods.

// A spiral r(t) sampled at t = 0, 0.1, 0.2, ..., after a start point.
std::vector<Point> spiral(Point start, int count, const std::function<double(double)>& r) {
  std::vector<Point> pts{start};
  for (int k = 0; k < count; ++k) pts.push_back(std::polar(r(k / 10.0), k / 10.0));
  return pts;
}

// The spherical spiral's space point for longitude s, projected onto the orthonormal pair
// (-1, 1, 0)/sqrt 2 and (-q, -q, 0.9) with q = sqrt(1 - 0.81)/sqrt 2.
std::vector<Point> spherical() {
  const double p = 1 / std::sqrt(2.0), q = std::sqrt(1 - 0.81) * p;
  std::vector<Point> pts;
  for (int n = -500; n <= 500; ++n) {
    const double s = n * kPi / 50, t = std::atan(0.2 * s);
    const double x = std::cos(s) * std::cos(t), y = std::sin(s) * std::sin(t), z = -std::sin(t);
    pts.emplace_back((y - x) * p, 0.9 * z - (x + y) * q);
  }
  return pts;
}

// Replaces every segment of the polyline, depth times over, by the generator: the points g on
// the unit span (0 to 1) placed on the segment by complex multiplication.
std::vector<Point> self_similar(const std::vector<Point>& g, int depth) {
  std::vector<Point> pts{0, 1};
  for (int d = 0; d < depth; ++d) {
    std::vector<Point> next{pts.front()};
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
      for (Point q : g) next.push_back(pts[i] + (pts[i + 1] - pts[i]) * q);
    pts = next;
  }
  return pts;
}

std::vector<Point> koch_curve() {
  const Point peak = std::polar(1 / 3.0, kPi / 3) + 1 / 3.0;
  return self_similar({1 / 3.0, peak, 2 / 3.0, 1}, 4);
}

std::vector<Point> minkowski() {
  return self_similar({{0.25, 0},
                       {0.25, 0.25},
                       {0.5, 0.25},
                       {0.5, 0},
                       {0.5, -0.25},
                       {0.75, -0.25},
                       {0.75, 0},
                       {1, 0}},
                      3);
}

// The walk for the generator's current state: y steps by (r1 - r2) * 0.0004, r1 drawn first;
// x is k/1000 - 1. Consumes the generator as the figure does.
std::vector<Point> walk() {
  std::vector<Point> pts{{-1, 0}};
  ext y = 0;
  for (int k = 0; k <= 2000; ++k) {
    const int r1 = random(50), r2 = random(50);
    y = y + (r1 - r2) * ext(0.0004);
    pts.emplace_back(k / 1000.0 - 1, static_cast<double>(y));
  }
  return pts;
}

// ---------------------------------------------------------------------------------------------
// The facts that pin each figure down.

// A pixel coordinate not pinned down: it depends on the generator (a row of the walk, with its
// world y), or on rounding at the window's edge.
constexpr int kFree = -1;

struct PointFact {
  int index;  // into the polyline: 0 is the end of the f_line
  double x, y, tol;
  int col, row;  // its pixel
};

struct CurveFacts {
  const char* routine;
  void (*draw)();
  std::vector<PointFact> points;
  Box box;  // the lit pixels; rows kFree where they depend on the generator
  std::function<std::vector<Point>()> reference;
  double tol;  // between the polyline and the reference
};

void PrintTo(const CurveFacts& f, std::ostream* os) { *os << f.routine; }

// t as the spirals accumulate it: the sum of the double 0.1, 31 or 419 or 502 times.
const double kArchiT31 = 3.1000000000000014, kArchiLast = 50.20000000000044;
const double kLogLast = 41.900000000000325;

const double kSqrtHalf = 0.7071067811865475, kQ = 0.3082207001484487;

std::vector<CurveFacts> curve_facts() {
  const auto archi_at = [](double t) { return std::polar(0.1 * t, t); };
  const auto log_at = [](double t) { return std::polar(0.05 * std::exp(0.1 * t), t); };
  return {
      {"archi",
       archi,
       {{0, 0, 0, 0, 320, 240},
        {1, 0, 0, 0, 320, 240},  // t = 0 repeats the centre
        {2, 0.00995, 0.000998, 5e-6, 320, 240},
        {6, 0.0439, 0.0240, 5e-5, 321, 240},  // t = 0.5, the first point off the centre pixel
        {32, archi_at(kArchiT31).real(), archi_at(kArchiT31).imag(), 1e-14, 311, 240},
        // The accumulated t: at t = 50.2 itself, y would be some 2e-12 away.
        {503, archi_at(kArchiLast).real(), archi_at(kArchiLast).imag(), 1e-13, 453, 231}},
       {194, 110, 453, 361},
       [] { return spiral(0, 503, [](double t) { return 0.1 * t; }); },
       1e-10},  // the accumulated t drifts from k/10 by up to 4.4e-13
      {"logspira",
       logspira,
       {{0, 0.05, 0, 0, 324, 240},
        {1, 0.05, 0, 1e-17, 324, 240},
        {2, 0.05025, 0.00504, 5e-6, 324, 240},
        {3, 0.049993, 0.010134, 5e-7, 323, 240},  // column 323.9995, truncated
        {420, log_at(kLogLast).real(), log_at(kLogLast).imag(), 1e-13, 190, 9}},
       {81, 9, 494, 443},
       [] { return spiral(0.05, 420, [](double t) { return 0.05 * std::exp(0.1 * t); }); },
       1e-10},
      {"spherspi",
       spherspi,
       {{0, -0.1111, 0.8404, 5e-5, 302, 374},
        {499, -0.70510, -0.29652, 5e-6, 207, 192},  // n = -1
        {500, -kSqrtHalf, -kQ, 1e-16, 206, 190},    // n = 0: (1, 0, -0) projects to (-p, -q)
        {501, -0.70510, -0.31914, 5e-6, 207, 188},
        {1000, -0.1111, -0.9373, 5e-5, 302, 90}},
       {206, 49, 433, 431},
       spherical,
       1e-12},
      {"brownl",
       brownl,
       {{0, -1, 0, 0, 53, 240}, {1001, 0, 0, 0, 320, kFree}, {2001, 1, 0, 0, 586, kFree}},
       {53, kFree, 586, kFree},
       walk,
       1e-12},
      {"koch",
       koch,
       {{0, 0, 0, 0, 58, 213},
        {1, 1 / 81.0, 0, 1e-16, 65, 213},
        {4, 1 / 27.0, 0, 1e-16, 79, 213},
        // (1, 0) to within rounding, on the window's right edge: column 639 or 640.
        {256, 1, 0, 1e-14, kFree, 213}},
       // x from 0 to 1 and y from 0 to sqrt(3)/6: columns 58 to 639, rows 213.3 to 367.3.
       {58, 213, 639, 367},
       koch_curve,
       1e-14},
      {"mink",
       mink,
       {{0, 0, 0, 0, 120, 280},
        {8, 4 / 64.0, 0, 0, 145, 280},
        {512, 1, 0, 0, 520, 280}},  // exactly: every step is 1/64
       // y from -21/64 to 21/64 at 400 pixels per unit about row 280: rows 148.75 to 411.25.
       {120, 148, 520, 411},
       minkowski,
       0},
  };
}

class CurveFigure : public ::testing::TestWithParam<CurveFacts> {};

TEST_P(CurveFigure, PointsRangeAndReference) {
  const CurveFacts& f = GetParam();
  test::Session s;
  s.open();
  grafica_palette(0, 0);
  drawing::world().xto = 0.3;  // a pen left elsewhere by an earlier figure changes nothing
  drawing::world().yto = -0.2;
  pc::seed_random(11);
  drawing::CallLog log;
  f.draw();

  ASSERT_GT(log.calls.size(), 1u);
  ASSERT_EQ(log.calls[1].kind, Call::line) << "the polyline starts with its f_line";

  const std::vector<Point> pts = polyline(log);
  for (const PointFact& p : f.points) {
    SCOPED_TRACE("point " + std::to_string(p.index));
    const Point q = pts.at(p.index);
    EXPECT_NEAR(q.real(), p.x, p.tol);
    const int col = drawing::map_x(q.real()), row = drawing::map_y(q.imag());
    if (p.col != kFree) {
      EXPECT_EQ(col, p.col);
    }
    if (p.row != kFree) {
      EXPECT_NEAR(q.imag(), p.y, p.tol);
      EXPECT_EQ(row, p.row);
    }
    if (col >= 0 && col < 640 && row >= 0 && row < 480) {
      EXPECT_EQ(s.screen().at(col, row), 15);
    }
  }
  EXPECT_EQ(drawing::world().xto, pts.back().real()) << "the pen rests at the last point";
  EXPECT_EQ(drawing::world().yto, pts.back().imag());

  const Box b = lit_box(s.screen());
  EXPECT_EQ(b.x0, f.box.x0);
  EXPECT_EQ(b.x1, f.box.x1);
  if (f.box.y0 != kFree) {
    EXPECT_EQ(b.y0, f.box.y0);
    EXPECT_EQ(b.y1, f.box.y1);
  }

  pc::seed_random(11);
  const std::vector<Point> ref = f.reference();
  ASSERT_EQ(ref.size(), pts.size());
  for (std::size_t i = 0; i < pts.size(); ++i) {
    ASSERT_NEAR(pts[i].real(), ref[i].real(), f.tol) << "point " << i;
    ASSERT_NEAR(pts[i].imag(), ref[i].imag(), f.tol) << "point " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Curves, CurveFigure, ::testing::ValuesIn(curve_facts()),
                         [](const auto& info) { return std::string(info.param.routine); });

// ---------------------------------------------------------------------------------------------
// The self-similar curves: a segment's direction is the sum of its digits' turns.

struct SegmentFact {
  void (*draw)();
  int n;         // segment index: from polyline point n to n + 1
  double turns;  // its direction in whole turns
  double length;
};

void PrintTo(const SegmentFact& f, std::ostream* os) { *os << "segment " << f.n; }

class Segment : public ::testing::TestWithParam<SegmentFact> {};

TEST_P(Segment, DirectionFromDigits) {
  const SegmentFact& f = GetParam();
  test::Session s;
  s.open();
  drawing::CallLog log;
  f.draw();
  const std::vector<Point> pts = polyline(log);
  ASSERT_GT(pts.size(), static_cast<std::size_t>(f.n) + 1);
  const Point d = pts[f.n + 1] - pts[f.n];
  const Point want = std::polar(f.length, 2 * kPi * f.turns);
  EXPECT_NEAR(d.real(), want.real(), 1e-15);
  EXPECT_NEAR(d.imag(), want.imag(), 1e-15);
}

INSTANTIATE_TEST_SUITE_P(
    Curves, Segment,
    ::testing::Values(SegmentFact{koch, 0, 0, 1 / 81.0},            // digits 0000
                      SegmentFact{koch, 1, 1 / 6.0, 1 / 81.0},      // 0001: +60 degrees
                      SegmentFact{koch, 2, -1 / 6.0, 1 / 81.0},     // 0002: -60 degrees
                      SegmentFact{koch, 3, 0, 1 / 81.0},            // 0003
                      SegmentFact{koch, 85, 4 / 6.0, 1 / 81.0},     // 1111: 240 degrees
                      SegmentFact{koch, 170, -4 / 6.0, 1 / 81.0},   // 2222: -240 degrees
                      SegmentFact{koch, 255, 0, 1 / 81.0},          // 3333
                      SegmentFact{mink, 146, 0, 1 / 64.0},          // digits 222: +x
                      SegmentFact{mink, 73, 3 / 4.0, 1 / 64.0},     // 111: -y
                      SegmentFact{mink, 219, 1 / 4.0, 1 / 64.0}));  // 333: 9 mod 4 = 1, +y

TEST(Mink, EveryPointIsAWholeMultipleOfOneSixtyFourth) {
  test::Session s;
  s.open();
  drawing::CallLog log;
  mink();
  for (const Point p : polyline(log)) {
    ASSERT_EQ(p.real() * 64, std::floor(p.real() * 64));
    ASSERT_EQ(p.imag() * 64, std::floor(p.imag() * 64));
  }
}

// ---------------------------------------------------------------------------------------------
// brownl over several seeds.

class Walk : public ::testing::TestWithParam<unsigned> {};

TEST_P(Walk, BaseLineThenStepsInTheGeneratorsOrder) {
  test::Session s;
  s.open();
  // The generator's values for this seed, two per point, and its state after them.
  pc::seed_random(GetParam());
  std::vector<int> r(4002);
  for (int& v : r) v = random(50);
  const std::uint32_t after = s.machine.rng;

  pc::seed_random(GetParam());
  drawing::CallLog log;
  brownl();
  EXPECT_EQ(s.machine.rng, after) << "exactly two draws per point";

  ASSERT_EQ(log.calls.size(), 2003u);
  const Call& base = log.calls[1];
  EXPECT_EQ(base.kind, Call::line);
  EXPECT_EQ((std::array<double, 4>{base.x0, base.y0, base.x1, base.y1}),
            (std::array<double, 4>{1, 0, -1, 0}))
      << "a real base line, drawn right to left";
  const std::vector<Point> pts = polyline(log);
  for (int k = 0; k <= 2000; ++k) {
    const Point step = pts[k + 1] - pts[k];
    ASSERT_NEAR(step.imag(), (r[2 * k] - r[2 * k + 1]) * 0.0004, 1e-15)
        << "point " << k << ": the first number drawn is added";
    ASSERT_NEAR(pts[k + 1].real(), k / 1000.0 - 1, 1e-15);
  }
  EXPECT_EQ(pts[1].real(), -1) << "the first step is vertical, at x = -1";
  EXPECT_EQ(pts[1001].real(), 0);
  EXPECT_EQ(pts[2001].real(), 1);

  // The base line fills row 240 from column 53 to 586, which is also the walk's x range.
  for (int x = 53; x <= 586; ++x) ASSERT_EQ(s.screen().at(x, 240), 15) << x;
  const Box b = lit_box(s.screen());
  EXPECT_EQ(b.x0, 53);
  EXPECT_EQ(b.x1, 586);
}

INSTANTIATE_TEST_SUITE_P(Seeds, Walk, ::testing::Values(1u, 2u, 77u, 4096u, 65535u));

}  // namespace

// The dusts and the sieve: what each draws, checked through the recorder against the maps and
// digits that define the figure, and on the headless screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "drawing/call_log.h"
#include "drawing/grafica.h"
#include "figures/figures.h"
#include "pc/random.h"
#include "session.h"

namespace {

using drawing::Call;
using Point = std::complex<double>;

const double kSqrt3 = std::sqrt(3.0);

using test::Box;
using test::lit_box;

// ---------------------------------------------------------------------------------------------
// dust: random iteration of z -> w z and z -> conj(w) z + i 0.6 sin(theta), w = 0.6 e^(i theta),
// theta = 120 degrees, starting from w itself.

const double kTheta = 2.0943951023931953;
const Point kW = std::polar(0.6, kTheta);
const Point kShift{0, 0.6 * std::sin(kTheta)};

std::vector<Point> dust_points(const drawing::CallLog& log) {
  std::vector<Point> pts;
  for (const Call& c : log.calls)
    if (c.kind == Call::line) pts.emplace_back(c.x1, c.y1);
  return pts;
}

class DustSeed : public ::testing::TestWithParam<unsigned> {};

TEST_P(DustSeed, EachStepTakesTheMapTheGeneratorChooses) {
  test::Session s;
  s.open();
  // The generator's values for this seed: below 16384 takes the first map.
  pc::seed_random(GetParam());
  std::vector<int> r(9001);
  for (int& v : r) v = pc::next_random();
  pc::seed_random(GetParam());
  drawing::CallLog log;
  dust();
  const std::vector<Point> pts = dust_points(log);
  ASSERT_EQ(pts.size(), 9001u);
  for (const Call& c : log.calls)
    ASSERT_TRUE(c.kind != Call::line || (c.x0 == c.x1 && c.y0 == c.y1))
        << "a point is a line of length 0";

  // The first point is the image of the start point (a, b) = w; there is no run-in.
  const Point first =
      r[0] < 16384 ? Point(-0.18, -0.36 * std::sin(kTheta)) : Point(0.36, 0.6 * std::sin(kTheta));
  EXPECT_NEAR(std::abs(pts[0] - first), 0, 1e-12);

  Point z = kW;
  for (std::size_t k = 0; k < pts.size(); ++k) {
    z = r[k] < 16384 ? kW * z : std::conj(kW) * z + kShift;
    ASSERT_NEAR(std::abs(pts[k] - z), 0, 1e-12) << "step " << k;
  }
  EXPECT_EQ(drawing::world().xto, pts.back().real());
  EXPECT_EQ(drawing::world().yto, pts.back().imag());
}

TEST_P(DustSeed, RangeOnTheWorldAndOnTheScreen) {
  test::Session s;
  s.open();
  pc::seed_random(GetParam());
  drawing::CallLog log;
  dust();
  const std::vector<Point> pts = dust_points(log);
  ASSERT_EQ(pts.size(), 9001u);
  // The first points can stand apart from the dust; after ten steps they are within
  // 0.17 * 0.6^10 < 0.002 of it. The dust itself spans x in [-0.4219, 0.4219] and y in
  // [-0.2436, 0.8119]; the first point may reach y = -0.36 sin(theta) = -0.312.
  double x0 = 1, x1 = -1, y0 = 1, y1 = -1;
  for (std::size_t k = 0; k < pts.size(); ++k) {
    const double x = pts[k].real(), y = pts[k].imag();
    ASSERT_TRUE(x >= -0.43 && x <= 0.43 && y >= -0.32 && y <= 0.82) << "step " << k;
    if (k < 10) continue;
    ASSERT_TRUE(x >= -0.424 && x <= 0.424 && y >= -0.246 && y <= 0.814) << "step " << k;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  EXPECT_LT(x0, -0.40);
  EXPECT_GT(x1, 0.40);
  EXPECT_LT(y0, -0.22);
  EXPECT_GT(y1, 0.79);

  // On the screen: 291 pixels per unit across, 343 down; points that meet in one pixel are
  // simply drawn again.
  const Box b = lit_box(s.screen());
  EXPECT_GE(b.x0, drawing::map_x(-0.43));
  EXPECT_LE(b.x1, drawing::map_x(0.43));
  EXPECT_GE(b.y0, drawing::map_y(-0.32));
  EXPECT_LE(b.y1, drawing::map_y(0.82));
  EXPECT_EQ(s.screen().at(drawing::map_x(pts.back().real()), drawing::map_y(pts.back().imag())),
            15);
  std::set<std::pair<int, int>> pixels;
  for (const Point& p : pts) pixels.insert({drawing::map_x(p.real()), drawing::map_y(p.imag())});
  EXPECT_EQ(s.count(15), static_cast<int>(pixels.size()));
  EXPECT_LT(pixels.size(), pts.size());
}

// Seeds 1 to 4 start with each map at least once (checked below).
INSTANTIATE_TEST_SUITE_P(Seeds, DustSeed, ::testing::Values(1u, 2u, 3u, 4u, 4711u));

TEST(Dust, SeedsTakeBothFirstMapsAndDiffer) {
  std::set<bool> first_map;
  std::set<std::vector<double>> drawings;
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    test::Session s;
    pc::seed_random(seed);
    first_map.insert(pc::next_random() < 16384);
    pc::seed_random(seed);
    drawing::CallLog log;
    dust();
    std::vector<double> xs;
    for (const Call& c : log.calls) xs.push_back(c.x1);
    drawings.insert(xs);
  }
  EXPECT_EQ(first_map.size(), 2u) << "the table of seeds covers both first maps";
  EXPECT_EQ(drawings.size(), 4u) << "the points differ from seed to seed";
}

// ---------------------------------------------------------------------------------------------
// dustb: every image of (0.5, 0.5) under up to 11 of z -> (1 + i) z / 2 and
// z -> (1 - i)(z - 1) / 2 + 1.

Point first_map(Point z) { return Point(0.5, 0.5) * z; }
Point second_map(Point z) { return Point(0.5, -0.5) * (z - 1.0) + 1.0; }

// The same tree walked by recursion: at each node both images, then the first's subtree, then
// the second's.
void images(Point parent, int level, std::vector<Point>& out) {
  if (level > 11) return;
  const Point u = first_map(parent), v = second_map(parent);
  out.push_back(u);
  out.push_back(v);
  images(u, level + 1, out);
  images(v, level + 1, out);
}

TEST(Dustb, PlotsEveryNodeOnceDepthFirst) {
  test::Session s;
  drawing::CallLog log;
  dustb();
  std::vector<Point> got;
  for (const Call& c : log.calls)
    if (c.kind == Call::putpixel) got.emplace_back(c.x0, c.y0);
  std::vector<Point> want = {0.0, 1.0, Point(0.5, 0.5)};
  images(Point(0.5, 0.5), 1, want);
  ASSERT_EQ(want.size(), 4097u);
  ASSERT_EQ(got.size(), want.size());
  EXPECT_EQ(got[3], Point(0, 0.5)) << "the first descent starts from (0.5, 0.5)";
  EXPECT_EQ(got[4], Point(1, 0.5));
  // Multiples of 1/64 throughout: exactly equal, not just near.
  for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "point " << i;

  std::set<std::pair<double, double>> distinct;
  double x0 = 9, x1 = -9, y0 = 9, y1 = -9;
  for (const Point& p : got) {
    distinct.insert({p.real(), p.imag()});
    x0 = std::min(x0, p.real()), x1 = std::max(x1, p.real());
    y0 = std::min(y0, p.imag()), y1 = std::max(y1, p.imag());
  }
  EXPECT_EQ(distinct.size(), 3073u);
  EXPECT_EQ(x0, -0.484375);
  EXPECT_EQ(x1, 1.484375);
  EXPECT_EQ(y0, -0.234375);
  EXPECT_EQ(y1, 0.984375);
}

TEST(Dustb, OnTheScreen) {
  test::Session s;
  s.open();
  grafica_palette(0, 0);
  dustb();
  // 200 pixels per unit: points 1/64 apart fall 3.125 pixels apart, so every distinct point
  // has a pixel of its own.
  EXPECT_EQ(s.count(10), 3073);
  const std::pair<int, int> points[] = {{220, 200}, {420, 200}, {320, 300}, {220, 300}, {420, 300}};
  for (auto [x, y] : points) EXPECT_EQ(s.screen().at(x, y), 10) << x << ", " << y;
  const Box b = lit_box(s.screen());
  // x from -0.484375 to 1.484375, y from -0.234375 to 0.984375, at 200 pixels per unit from
  // (-1.1, -1).
  EXPECT_EQ(b.x0, 123);
  EXPECT_EQ(b.x1, 516);
  EXPECT_EQ(b.y0, 153);
  EXPECT_EQ(b.y1, 396);
}

// ---------------------------------------------------------------------------------------------
// sier: 364 downward holes, level by level. A hole of circumradius r about (x, y) has the
// corners (x + r sqrt(3)/2, y - r/2), (x, y + r), (x - r sqrt(3)/2, y - r/2).

struct Hole {
  Point centre;
  double r;
};

std::vector<Hole> holes(const drawing::CallLog& log) {
  std::vector<Hole> out;
  const auto& c = log.calls;
  for (std::size_t i = 0; i < c.size(); ++i)
    if (c[i].kind == Call::line) {
      // The second corner (x, y + r) and the first (x + r sqrt(3)/2, y - r/2) give both.
      const double r = (c[i].y1 - c[i].y0) * 2 / 3;
      out.push_back({{c[i].x1, c[i].y1 - r}, r});
    }
  return out;
}

// The centres of one level by halving: each triangle of circumradius R about c splits into
// three about c + (R/2) e^(i (30, 150, 270 degrees)).
std::vector<Point> centres(int level) {
  std::vector<Point> cs = {0.0};
  double R = 2;
  for (int m = 0; m < level; ++m, R /= 2) {
    std::vector<Point> next;
    for (Point c : cs)
      for (double deg : {30.0, 150.0, 270.0})
        next.push_back(c + std::polar(R / 2, deg * std::numbers::pi / 180));
    cs = next;
  }
  return cs;
}

TEST(Sier, EveryOutlineIsADownwardHoleClosedOnItsFirstCorner) {
  test::Session s;
  drawing::CallLog log;
  sier();
  const auto& c = log.calls;
  ASSERT_EQ(c.size(), 1u + 364 * 3);
  const std::vector<Hole> hs = holes(log);
  ASSERT_EQ(hs.size(), 364u);
  for (std::size_t i = 0; i < hs.size(); ++i) {
    const Call &l = c[1 + 3 * i], &t1 = c[2 + 3 * i], &t2 = c[3 + 3 * i];
    ASSERT_EQ(l.kind, Call::line);
    ASSERT_EQ(t1.kind, Call::lineto);
    ASSERT_EQ(t2.kind, Call::lineto);
    const auto [x, y] = std::pair{hs[i].centre.real(), hs[i].centre.imag()};
    const double r = hs[i].r;
    EXPECT_NEAR(l.x0, x + r * kSqrt3 / 2, 1e-12) << i;
    EXPECT_NEAR(l.y0, y - r / 2, 1e-12) << i;
    EXPECT_NEAR(t1.x1, x - r * kSqrt3 / 2, 1e-12) << i;
    EXPECT_EQ(t1.y1, l.y0) << i;
    EXPECT_EQ(t2.x1, l.x0) << "closed on the first corner: " << i;
    EXPECT_EQ(t2.y1, l.y0) << i;
  }
  // The pen rests on the first corner of the last hole, the smallest one next to (0, -2).
  EXPECT_NEAR(drawing::world().xto, kSqrt3 / 64, 1e-12);
  EXPECT_NEAR(drawing::world().yto, -1.9375 - 1.0 / 64, 1e-12);
}

TEST(Sier, LevelsFromTheLargestHoleDown) {
  test::Session s;
  drawing::CallLog log;
  sier();
  const std::vector<Hole> hs = holes(log);
  ASSERT_EQ(hs.size(), 364u);
  // Level 0: the hole about (0, 0) with corners (sqrt(3)/2, -1/2), (0, 1), (-sqrt(3)/2, -1/2).
  EXPECT_NEAR(std::abs(hs[0].centre), 0, 1e-12);
  EXPECT_NEAR(hs[0].r, 1, 1e-12);
  // Level 1 in the order n = 0, 1, 2.
  const Point level1[] = {{kSqrt3 / 2, 0.5}, {-kSqrt3 / 2, 0.5}, {0, -1}};
  for (int n = 0; n < 3; ++n) EXPECT_NEAR(std::abs(hs[1 + n].centre - level1[n]), 0, 1e-12) << n;

  std::size_t first = 0;
  for (int m = 0; m <= 5; ++m) {
    const std::size_t count = static_cast<std::size_t>(std::pow(3, m));
    std::vector<Point> want = centres(m);
    ASSERT_EQ(want.size(), count);
    for (std::size_t n = 0; n < count; ++n) {
      const Hole& h = hs[first + n];
      EXPECT_NEAR(h.r, std::ldexp(1.0, -m), 1e-12) << m << ", " << n;
      // The least significant digit takes the longest step: hole n lies in the main corner of
      // digit n mod 3, nearer its centre than the other two.
      if (m > 0) {
        const auto nearest = std::min_element(
            std::begin(level1), std::end(level1),
            [&](Point a, Point b) { return std::abs(a - h.centre) < std::abs(b - h.centre); });
        EXPECT_EQ(nearest - std::begin(level1), static_cast<std::ptrdiff_t>(n % 3))
            << m << ", " << n;
      }
      // Somewhere among the level's centres, and no two holes share one: all five digits count.
      const auto hit = std::find_if(want.begin(), want.end(),
                                    [&](Point c) { return std::abs(c - h.centre) < 1e-12; });
      ASSERT_NE(hit, want.end()) << m << ", " << n;
      want.erase(hit);
    }
    first += count;
  }
}

TEST(Sier, OnTheScreen) {
  test::Session s;
  s.open();
  grafica_palette(0, 0);
  sier();
  // 123.08 pixels per unit from (-2.6, -2.4). The outer triangle, (0, -2) at the top and its
  // base y = 1 from x = -sqrt(3) to sqrt(3), is never drawn itself; the hole corners closest to
  // its vertices lie sqrt(3)/32 along its sides from them.
  const Box b = lit_box(s.screen());
  EXPECT_EQ(b.y1, 418) << "the base row, y = 1";
  EXPECT_EQ(b.x0, 110) << "x = -sqrt(3) + sqrt(3)/64";
  EXPECT_EQ(b.x1, 529) << "x = sqrt(3) - sqrt(3)/64";
  EXPECT_GE(b.y0, 54) << "y = -2 + 3/64, which falls on the boundary of row 55";
  EXPECT_LE(b.y0, 55);
  // The corners of the largest hole.
  EXPECT_EQ(s.screen().at(426, 233), 15);
  EXPECT_EQ(s.screen().at(213, 233), 15);
  EXPECT_EQ(s.screen().at(drawing::map_x(0), 418), 15);
}

}  // namespace

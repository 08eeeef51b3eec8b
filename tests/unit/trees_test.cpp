// The five trees: their calls through the world window, the points and squares that pin each
// one down, how the pieces fit their parents, and what lands on the headless screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <vector>

#include "drawing/call_log.h"
#include "drawing/world.h"
#include "figures/figures.h"
#include "pc/random.h"
#include "session.h"

namespace {

using drawing::Call;

struct Point {
  double x, y;
};

constexpr double kEps = 1e-9;

void ExpectNear(Point got, Point want, const char* what, std::size_t index = 0) {
  EXPECT_NEAR(got.x, want.x, kEps) << what << " " << index;
  EXPECT_NEAR(got.y, want.y, kEps) << what << " " << index;
}

Point from(const Call& c) { return {c.x0, c.y0}; }
Point to(const Call& c) { return {c.x1, c.y1}; }
double dist(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A figure drawn alone on a fresh screen, with its world-level calls kept.
struct Drawn {
  test::Session s;
  drawing::CallLog log;
  explicit Drawn(void (*figure)(), unsigned seed = 1) {
    s.open();
    pc::seed_random(seed);
    figure();
  }
  const std::vector<Call>& calls() const { return log.calls; }
};

using test::Box;
using test::lit_box;

// ---- All five: where the pen rests, and for the fixed ones their reach.

struct TreeCase {
  void (*routine)();
  bool fixed;  // the same drawing every time: its reach on the screen is checked
  Box reach;   // columns and rows, within a pixel: the world extremes are rounded where they map
  const char* name;
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

class Trees : public ::testing::TestWithParam<TreeCase> {};

TEST_P(Trees, PenAndReach) {
  const TreeCase& c = GetParam();
  Drawn d(c.routine);
  const auto& calls = d.calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(drawing::world().xto, calls.back().x1) << "the pen rests at the end of the last line";
  EXPECT_EQ(drawing::world().yto, calls.back().y1);
  if (!c.fixed) return;
  const Box b = lit_box(d.s.screen());
  EXPECT_NEAR(b.x0, c.reach.x0, 1);
  EXPECT_NEAR(b.x1, c.reach.x1, 1);
  EXPECT_NEAR(b.y0, c.reach.y0, 1);
  EXPECT_NEAR(b.y1, c.reach.y1, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, Trees,
    ::testing::Values(
        // x -5.625..5.625, y -1..6.625 at 40 pixels a unit.
        TreeCase{pytht1, true, {95, 120, 545, 425}, "pytht1"},
        TreeCase{pytht2, true, {69, 80, 572, 420}, "pytht2"}, TreeCase{pythtd, false, {}, "pythtd"},
        // x from -2 + 1/64 to 2 - 1/64, the legs down to y = 2 - 1/128 (row 398.75).
        TreeCase{tree2, true, {2, 80, 637, 398}, "tree2"},
        // x -0.4057..0.8114, y -0.7027..0.7027.
        TreeCase{tree3, true, {212, 53, 536, 427}, "tree3"}));

// ---- pytht1: square n has four calls from index 1 + 4(n - 1): one f_line, three f_lineto.

std::array<Point, 4> square(const std::vector<Call>& calls, int n) {
  const std::size_t i = 1 + 4 * static_cast<std::size_t>(n - 1);
  return {from(calls[i]), to(calls[i]), to(calls[i + 1]), to(calls[i + 2])};
}

TEST(Pytht1, FirstSquaresAndTheirPixels) {
  Drawn d(pytht1);
  const auto& calls = d.calls();
  const std::array<std::array<Point, 4>, 3> want = {{
      {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},  // n = 1
      {{{-1, 1}, {0, 2}, {-1, 3}, {-2, 2}}},   // n = 2, digit 0, turned by +45 degrees
      {{{0, 2}, {1, 1}, {2, 2}, {1, 3}}},      // n = 3, digit 1, turned by -45 degrees
  }};
  for (int n = 1; n <= 3; ++n) {
    const auto sq = square(calls, n);
    for (int k = 0; k < 4; ++k) ExpectNear(sq[k], want[n - 1][k], "corner of square", n);
    EXPECT_EQ(calls[1 + 4 * (n - 1)].kind, Call::line);
    ExpectNear(to(calls[4 * n]), want[n - 1][0], "closed back to the first corner", n);
  }
  for (auto [x, y] : {std::array{280, 120}, {360, 120}, {360, 200}, {280, 200}})
    EXPECT_EQ(d.s.screen().at(x, y), 15) << x << "," << y;
  EXPECT_EQ(d.s.screen().at(279, 120), 0);
  const auto last = square(calls, 511);
  EXPECT_EQ(drawing::world().xto, last[0].x);
  EXPECT_EQ(drawing::world().yto, last[0].y);
}

// Square n of level m stands on its parent n / 2: digit 0 on the triangle's left leg, from the
// parent's fourth corner to the apex, digit 1 on the right leg, from the apex to the third
// corner. Its side is 2 (1/sqrt 2)^m, and the tree is mirror-symmetric: complementing every
// digit mirrors a square in x = 0.
TEST(Pytht1, EverySquareStandsOnItsParent) {
  Drawn d(pytht1);
  const auto& calls = d.calls();
  for (int m = 0, n = 1; m <= 8; ++m)
    for (; n < 2 << m; ++n) {
      const auto sq = square(calls, n);
      const double side = 2 * std::pow(std::sqrt(0.5), m);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(dist(sq[k], sq[(k + 1) % 4]), side, kEps) << n;
      EXPECT_NEAR(dist(sq[0], sq[2]), side * std::sqrt(2.0), kEps) << n;
      if (n > 1) {
        const auto parent = square(calls, n / 2);
        if (n % 2 == 0)
          ExpectNear(sq[0], parent[3], "left child on the parent's corner", n);
        else
          ExpectNear(sq[1], parent[2], "right child on the parent's corner", n);
        if (n % 2 == 1) ExpectNear(sq[0], square(calls, n - 1)[1], "siblings meet at the apex", n);
      }
      // Mirrored, -hU - hR becomes -hU + hR and so on: the corners swap in pairs.
      const auto m2 = square(calls, 3 * (1 << m) - 1 - n);
      const std::array<Point, 4> mirrored = {
          {{-m2[1].x, m2[1].y}, {-m2[0].x, m2[0].y}, {-m2[3].x, m2[3].y}, {-m2[2].x, m2[2].y}}};
      for (int k = 0; k < 4; ++k) ExpectNear(sq[k], mirrored[k], "mirror image", n);
    }
}

// ---- pytht2: the first square is calls 1..4; segment g (1 to 511, level m holds 2^(m-1) to
// 2^m - 1) draws six calls from index 5 + 6(g - 1): z0, A, B, z1, D, C and back to z0.

struct Pair {
  Point z0, a, b, z1, d, c;
};

Pair pair_of(const std::vector<Call>& calls, int g) {
  const std::size_t i = 5 + 6 * static_cast<std::size_t>(g - 1);
  return {from(calls[i]),   to(calls[i]),     to(calls[i + 1]),
          to(calls[i + 2]), to(calls[i + 3]), to(calls[i + 4])};
}

TEST(Pytht2, FirstSquareAndFirstPair) {
  Drawn d(pytht2);
  const auto& calls = d.calls();
  const std::array<Point, 5> first = {{{0, 0}, {1, 0}, {1, -1}, {0, -1}, {0, 0}}};
  ExpectNear(from(calls[1]), first[0], "first square");
  for (int k = 1; k <= 4; ++k) ExpectNear(to(calls[k]), first[k], "first square", k);
  EXPECT_EQ(calls[1].kind, Call::line);
  EXPECT_EQ(calls[5].kind, Call::line);
  // The triangle on (0, 0) -> (1, 0) has its right angle at T = (1/4, sqrt(3)/4).
  const double r = std::sqrt(3.0) / 4;
  const Pair p = pair_of(calls, 1);
  ExpectNear(p.z0, {0, 0}, "z0");
  ExpectNear(p.a, {-r, 0.25}, "A");
  ExpectNear(p.b, {0.25 - r, 0.25 + r}, "B");
  ExpectNear(p.z1, {1, 0}, "z1");
  ExpectNear(p.d, {1 + r, 0.75}, "D");
  ExpectNear(p.c, {0.25 + r, 0.75 + r}, "C");
  ExpectNear(to(calls[10]), p.z0, "closed at z0");
  // T lies on the line B -> z1, at pixel (trunc(80 * 0.25 + 200), trunc(80 * 0.433 + 160)).
  EXPECT_EQ(d.s.screen().at(220, 194), 15);
}

// Each pair's squares: z0 T B A with side |z0 - z1| / 2 and T z1 D C with side sqrt(3)/2 of it,
// where the apex T is where B -> z1 and C -> z0 cross. Segment g stands on A -> B of its parent
// g / 2 when g is even, on C -> D when odd.
TEST(Pytht2, EveryPairStandsOnItsParent) {
  Drawn d(pytht2);
  const auto& calls = d.calls();
  for (int g = 1; g <= 511; ++g) {
    const Pair p = pair_of(calls, g);
    const double base = dist(p.z0, p.z1);
    EXPECT_NEAR(dist(p.z0, p.a), base / 2, kEps) << g;
    EXPECT_NEAR(dist(p.a, p.b), base / 2, kEps) << g;
    EXPECT_NEAR(dist(p.z1, p.d), base * std::sqrt(3.0) / 2, kEps) << g;
    EXPECT_NEAR(dist(p.d, p.c), base * std::sqrt(3.0) / 2, kEps) << g;
    EXPECT_NEAR(dist(p.b, p.z1), base * (0.5 + std::sqrt(3.0) / 2), kEps) << g;
    EXPECT_NEAR(dist(p.c, p.z0), base * (0.5 + std::sqrt(3.0) / 2), kEps) << g;
    if (g == 1) continue;
    const Pair parent = pair_of(calls, g / 2);
    ExpectNear(p.z0, g % 2 ? parent.c : parent.a, "segment start", g);
    ExpectNear(p.z1, g % 2 ? parent.d : parent.b, "segment end", g);
  }
  // Level 9: nine small steps make side 2^-9, nine large ones (sqrt(3)/2)^9, about 0.274.
  EXPECT_NEAR(dist(pair_of(calls, 256).z0, pair_of(calls, 256).a), std::pow(2.0, -9), kEps);
  EXPECT_NEAR(dist(pair_of(calls, 511).z1, pair_of(calls, 511).d), 0.27401, 1e-5);
  EXPECT_EQ(drawing::world().xto, pair_of(calls, 511).z0.x)
      << "the pen rests at the last segment's start";
  EXPECT_EQ(drawing::world().yto, pair_of(calls, 511).z0.y);
}

// ---- pythtd: node i (in drawing order) is calls 2 + 3i (z0 -> P1), 3 + 3i (the apex P2,
// zero length) and 4 + 3i (P3 -> z1).

struct Node {
  Point z0, p1, p2, p3, z1;
};

Node node(const std::vector<Call>& calls, std::size_t i) {
  const Call& s1 = calls[2 + 3 * i];
  const Call& ap = calls[3 + 3 * i];
  const Call& s2 = calls[4 + 3 * i];
  return {from(s1), to(s1), from(ap), from(s2), to(s2)};
}

// z0 + (alpha + i beta)(z1 - z0).
Point place(const Node& n, double alpha, double beta) {
  const double u = n.z1.x - n.z0.x, v = n.z1.y - n.z0.y;
  return {n.z0.x + alpha * u - beta * v, n.z0.y + beta * u + alpha * v};
}

// The tree in drawing order, found by plain recursion: each node's parent, whether it is the
// second child, and its depth.
struct Place {
  int parent;
  bool second;
  int depth;
};

void preorder(std::vector<Place>& out, int parent, bool second, int depth) {
  const int me = static_cast<int>(out.size());
  out.push_back({parent, second, depth});
  if (depth == 9) return;
  preorder(out, me, false, depth + 1);
  preorder(out, me, true, depth + 1);
}

// The heights as the disturbance rule gives them, from the same generator state: each height
// halfway back to 3, then w (r1 - r2) / 600, two values of random(100) for a2, then two for c2.
std::vector<std::array<double, 3>> heights(unsigned seed, int steps) {
  pc::Machine replay;
  pc::Current current(replay);
  pc::seed_random(seed);
  std::vector<std::array<double, 3>> h;
  double a2 = 3, c2 = 3;
  for (int k = 0; k < steps; ++k) {
    const int r1 = random(100), r2 = random(100);
    a2 = (a2 + 3) / 2 + 0.15 * (r1 - r2) / 600;
    const int r3 = random(100), r4 = random(100);
    c2 = (c2 + 3) / 2 + 0.15 * (r3 - r4) / 600;
    h.push_back({a2, (a2 + c2) / 2 + 0.5, c2});
  }
  return h;
}

TEST(Pythtd, FirstNodeAndItsChildren) {
  for (unsigned seed : {1u, 2u, 40000u}) {
    Drawn d(pythtd, seed);
    const auto& calls = d.calls();
    ExpectNear(from(calls[1]), {0, 0}, "first base");
    ExpectNear(to(calls[1]), {1, 0}, "first base");
    const Node n = node(calls, 0);
    const double a2 = n.p1.y, c2 = n.p3.y;
    ExpectNear(n.z0, {0, 0}, "first side from", seed);
    ExpectNear(n.p1, {0, a2}, "first side to", seed);
    ExpectNear(n.p2, {0.5, (a2 + c2) / 2 + 0.5}, "apex", seed);
    ExpectNear(n.p3, {1, c2}, "second side from", seed);
    ExpectNear(n.z1, {1, 0}, "second side to", seed);
    const auto h = heights(seed, 1)[0];
    EXPECT_NEAR(a2, h[0], kEps) << "the first disturbance comes before the first node";
    EXPECT_NEAR(c2, h[2], kEps);
    EXPECT_EQ(calls[3].x0, calls[3].x1) << "the apex is a line of zero length";
    EXPECT_EQ(calls[3].y0, calls[3].y1);
    // The first child stands on P1 -> P2; the second, drawn at node 512 after the whole first
    // half of the tree, on P2 -> P3.
    ExpectNear(node(calls, 1).z0, n.p1, "first child", seed);
    ExpectNear(node(calls, 1).z1, n.p2, "first child", seed);
    ExpectNear(node(calls, 512).z0, n.p2, "second child", seed);
    ExpectNear(node(calls, 512).z1, n.p3, "second child", seed);
  }
}

// Every node in depth-first order, standing on its parent's roof, with the heights of the
// disturbance step last run: eight steps, the first before the root and then one before each
// second child of depth 1 to 3, where the walk restarts at depth 3 or above. The generator has
// given exactly the 32 values of those steps.
TEST(Pythtd, DepthFirstWithEightDisturbances) {
  std::vector<Place> order;
  preorder(order, -1, false, 0);
  ASSERT_EQ(order.size(), 1023u);
  const unsigned seed = 12345;
  const auto h = heights(seed, 8);
  Drawn d(pythtd, seed);
  const auto& calls = d.calls();
  int step = -1;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i == 0 || (order[i].second && order[i].depth <= 3)) ++step;
    ASSERT_LT(step, 8);
    const Node n = node(calls, i);
    ExpectNear(n.p1, place(n, 0, h[step][0]), "P1 of node", i);
    ExpectNear(n.p2, place(n, 0.5, h[step][1]), "P2 of node", i);
    ExpectNear(n.p3, place(n, 1, h[step][2]), "P3 of node", i);
    if (i == 0) continue;
    const Node parent = node(calls, order[i].parent);
    ExpectNear(n.z0, order[i].second ? parent.p2 : parent.p1, "base start", i);
    ExpectNear(n.z1, order[i].second ? parent.p3 : parent.p2, "base end", i);
  }
  EXPECT_EQ(step, 7);
  const int after = pc::next_random();
  pc::Machine replay;
  pc::Current current(replay);
  pc::seed_random(seed);
  for (int k = 0; k < 32; ++k) pc::next_random();
  EXPECT_EQ(pc::next_random(), after) << "32 values of random(100), no more";
}

// Whatever the generator gives, both heights stay within 0.05 of 3 and every line but the
// first base lies inside the window; the first node's sides cross its top edge.
TEST(Pythtd, StaysInsideTheWindowForManySeeds) {
  // Seeds as randomize() gives them (16 bits), and states that earlier random figures leave.
  std::vector<unsigned> seeds;
  for (unsigned seed = 0; seed < 65536; seed += 131) seeds.push_back(seed);
  for (unsigned k = 1; k <= 250; ++k) seeds.push_back(k * 2654435761u);
  for (unsigned seed : seeds) {
    Drawn d(pythtd, seed);
    const auto& calls = d.calls();
    bool inside = true, close = true;
    for (std::size_t i = 0; i < 1023; ++i) {
      const Node n = node(calls, i);
      const double base = dist(n.z0, n.z1);
      close = close && std::fabs(dist(n.z0, n.p1) / base - 3) < 0.05 &&
              std::fabs(dist(n.z1, n.p3) / base - 3) < 0.05;
      for (Point p : {n.z0, n.p1, n.p2, n.p3, n.z1}) {
        if (i == 0 && p.y == 0) continue;  // the first base, above the top edge
        inside = inside && p.x >= -9.5 && p.x < 10.5 && p.y >= 0.3 && p.y < 12;
      }
    }
    EXPECT_TRUE(close) << "seed " << seed;
    EXPECT_TRUE(inside) << "seed " << seed;
    const Box b = lit_box(d.s.screen());
    EXPECT_TRUE(b.x0 > 0 && b.x1 < 639 && b.y1 < 479) << "seed " << seed;
  }
}

// ---- tree2: the trunk is call 1; node i (0 to 126, level by level, left to right; the
// children of node i are 2i + 1 and 2i + 2) is calls 2 + 3i to 4 + 3i: left leg, bar, right leg.

TEST(Tree2, LegsEndOnTheChildrensBars) {
  Drawn d(tree2);
  const auto& calls = d.calls();
  ExpectNear(from(calls[1]), {0, 0}, "trunk");
  ExpectNear(to(calls[1]), {0, 1}, "trunk");
  EXPECT_EQ(d.s.screen().at(320, 80), 15);
  EXPECT_EQ(d.s.screen().at(320, 240), 15);
  EXPECT_EQ(d.s.screen().at(320, 79), 0);
  // Level 1: left leg (-1, 1.5) -> (-1, 1), bar (-1, 1) -> (1, 1), right leg up to (1, 1.5).
  ExpectNear(from(calls[2]), {-1, 1.5}, "left leg");
  ExpectNear(to(calls[2]), {-1, 1}, "left leg");
  ExpectNear(from(calls[3]), {-1, 1}, "bar");
  ExpectNear(to(calls[3]), {1, 1}, "bar");
  ExpectNear(to(calls[4]), {1, 1.5}, "right leg");
  EXPECT_EQ(calls[4].kind, Call::lineto);
  auto mid = [&](std::size_t i) {
    const Call& bar = calls[3 + 3 * i];
    return Point{(bar.x0 + bar.x1) / 2, bar.y0};
  };
  ExpectNear(mid(0), {0, 1}, "the trunk ends on the first bar");
  for (std::size_t i = 0; i < 63; ++i) {
    ExpectNear(from(calls[2 + 3 * i]), mid(2 * i + 1), "left leg on the left child", i);
    ExpectNear(to(calls[4 + 3 * i]), mid(2 * i + 2), "right leg on the right child", i);
  }
  // Level 7: nodes 63 to 126, bars 1/32 wide, legs 1/128 long.
  ExpectNear(from(calls[3 + 3 * 63]), {-2 + 1.0 / 64, 2 - 1.0 / 64}, "leftmost bar");
  for (std::size_t i = 63; i < 127; ++i) {
    EXPECT_DOUBLE_EQ(calls[3 + 3 * i].x1 - calls[3 + 3 * i].x0, 1.0 / 32) << i;
    EXPECT_DOUBLE_EQ(calls[2 + 3 * i].y0 - calls[2 + 3 * i].y1, 1.0 / 128) << i;
  }
  EXPECT_EQ(drawing::world().xto, 2 - 1.0 / 64);
  EXPECT_EQ(drawing::world().yto, 2 - 1.0 / 128);
}

// ---- tree3: node n of level m is number (3^m - 1) / 2 + n in drawing order, with three
// branches from call 1 + 3 * number: at 0, 120 and 240 degrees.

TEST(Tree3, BranchesEndAtTheChildren) {
  Drawn d(tree3);
  const auto& calls = d.calls();
  const double r = std::sqrt(3.0) / 2;
  ExpectNear(to(calls[1]), {0.45, 0}, "root branch");
  ExpectNear(to(calls[2]), {-0.225, 0.45 * r}, "root branch");
  ExpectNear(to(calls[3]), {-0.225, -0.45 * r}, "root branch");
  EXPECT_EQ(d.s.screen().at(320, 240), 15);
  const std::array<Point, 3> level1 = {{{0.45, 0}, {-0.225, 0.45 * r}, {-0.225, -0.45 * r}}};
  for (std::size_t n = 0; n < 3; ++n) {
    ExpectNear(from(calls[4 + 3 * n]), level1[n], "level 1 node", n);
    EXPECT_NEAR(dist(from(calls[4 + 3 * n]), to(calls[4 + 3 * n])), 0.2025, kEps) << n;
  }
  // The branch of digit t from node n of level m reaches node n + t 3^m of level m + 1: its new
  // digit is the most significant, the shortest step.
  for (int m = 0, first = 0; m <= 5; first += static_cast<int>(std::pow(3, m)), ++m) {
    const int size = static_cast<int>(std::pow(3, m));
    for (int n = 0; n < size; ++n)
      for (int t = 0; t < 3; ++t) {
        const Call& b = calls[1 + 3 * (first + n) + t];
        EXPECT_NEAR(dist(from(b), to(b)), std::pow(0.45, m + 1), kEps);
        ExpectNear(from(b), from(calls[1 + 3 * (first + n)]), "every branch from its node", n);
        if (m < 5) {
          const Call& child = calls[1 + 3 * (first + size + n + t * size)];
          ExpectNear(to(b), from(child), "branch ends at the child", n);
        }
      }
  }
  EXPECT_NEAR(drawing::world().xto, -0.4057, 1e-4);
  EXPECT_NEAR(drawing::world().yto, -0.7027, 1e-4);
}

}  // namespace

// Paper, pen plotters and the sheet of all figures. Plotter SVG files are read back with expat
// and checked against the figure's own SVG; PDF files are read back with poppler's tools
// (pdfinfo, pdftotext, pdftoppm), which scripts/deps.sh --test installs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "export/paper.h"
#include "export/pdf.h"
#include "export/plotter.h"
#include "export/render.h"
#include "export/shapes.h"
#include "export/sheet.h"
#include "export/stages.h"
#include "export/svg.h"
#include "export_read.h"
#include "figures/figures.h"
#include "figures/texts.h"

namespace {

using exporter::Orientation;
using exporter::Paper;
using exporter::PenLayer;
using exporter::PenPath;
using exporter::Vertex;
using test::Cli;

double distance(Vertex a, Vertex b) { return std::hypot(a.x - b.x, a.y - b.y); }

// ---- Paper -------------------------------------------------------------------------------

TEST(Paper, KnowsItsSizesAndSaysWhatIsWrongWithOthers) {
  const struct {
    const char* text;
    double width, height;  // 0: refused
    const char* why;       // the reason given when refused
  } cases[] = {
      {"a4", 210, 297, ""},
      {"a3", 297, 420, ""},
      {"letter", 215.9, 279.4, ""},
      {"200x150mm", 200, 150, ""},
      {"100.5x80mm", 100.5, 80, ""},
      {"20x5000mm", 20, 5000, ""},
      {"a5", 0, 0, "a4, a3, letter or WIDTHxHEIGHTmm"},
      {"A4", 0, 0, "a4, a3, letter or WIDTHxHEIGHTmm"},
      {"200x150", 0, 0, "a4, a3, letter or WIDTHxHEIGHTmm"},
      {"0x100mm", 0, 0, "a side is 20 to 5000 mm"},
      {"19.9x100mm", 0, 0, "a side is 20 to 5000 mm"},
      {"100x5001mm", 0, 0, "a side is 20 to 5000 mm"},
      {"x100mm", 0, 0, "two numbers of millimetres"},
      {"-50x100mm", 0, 0, "two numbers of millimetres"},
      {"1.2.3x100mm", 0, 0, "two numbers of millimetres"},
      {"100x 80mm", 0, 0, "two numbers of millimetres"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string why;
    const std::optional<Paper> p = exporter::parse_paper(c.text, &why);
    if (c.width == 0) {
      EXPECT_FALSE(p);
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
      continue;
    }
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, c.width);
    EXPECT_EQ(p->height, c.height);
    EXPECT_EQ(p->name, c.text);
  }
  // Turned: the longer side across in landscape, whichever way it was given.
  const Paper wide = *exporter::parse_paper("200x150mm");
  EXPECT_EQ(exporter::turned(wide, Orientation::portrait).width, 150);
  EXPECT_EQ(exporter::turned(wide, Orientation::landscape).width, 200);
  EXPECT_EQ(exporter::turned(*exporter::parse_paper("a4"), Orientation::landscape).height, 210);
  EXPECT_FALSE(exporter::parse_orientation("sideways"));
  EXPECT_EQ(exporter::parse_orientation("landscape"), Orientation::landscape);
}

TEST(Paper, FitsAPictureCentredAndPrintsLightOnBlackAsDarkOnWhite) {
  // A 40 x 10 box at (10, 20) into 100 x 100 at (5, 5): width-bound, scale 2.5, centred down.
  const exporter::Placement at = exporter::fit({10, 20, 50, 30}, {5, 5, 100, 100});
  EXPECT_DOUBLE_EQ(at.scale, 2.5);
  EXPECT_DOUBLE_EQ(at.map({10, 20}).x, 5);
  EXPECT_DOUBLE_EQ(at.map({50, 30}).x, 105);
  EXPECT_DOUBLE_EQ(at.map({10, 20}).y, 5 + (100 - 25) / 2.0);
  const struct {
    pc::Rgb8 screen, paper;
  } inks[] = {
      {{0, 0, 0}, {255, 255, 255}},     // the screen's black: the paper
      {{255, 255, 255}, {0, 0, 0}},     // white lines: black ink
      {{194, 194, 194}, {61, 61, 61}},  // the standard palette's light grey: dark grey
      {{0, 0, 255}, {0, 0, 255}},       // bright blue keeps its hue and middle lightness
      {{255, 128, 128}, {127, 0, 0}},   // a light red: a dark red
      {{0, 162, 0}, {93, 255, 93}},     // a dark green becomes a light one
  };
  for (const auto& c : inks) {
    const pc::Rgb8 got = exporter::ink(c.screen);
    EXPECT_EQ(got, c.paper) << int(got.r) << ' ' << int(got.g) << ' ' << int(got.b);
  }
}

// ---- Ordering the pen's paths ------------------------------------------------------------

TEST(Plotter, TakesTheNearestEndNextAndJoinsPathsThatMeet) {
  // From the home (0, 0): B's far end (1, 1) is nearest, so B is drawn backwards; then A from
  // (10, 0); C starts where A ends and is joined to it; D is a dot.
  const PenPath a{{10, 0}, {20, 0}}, b{{5, 5}, {1, 1}}, c{{20, 0}, {20, 8}}, d{{30, 30}};
  std::vector<PenLayer> layers = {{15, {d, a, b, c}}};
  const double before = exporter::pen_up_travel(layers);
  EXPECT_DOUBLE_EQ(before,
                   std::hypot(30, 30) + std::hypot(20, 30) + std::hypot(15, 5) + std::hypot(19, 1));
  const std::vector<PenLayer> after = exporter::ordered(layers);
  ASSERT_EQ(after.size(), 1u);
  const std::vector<PenPath> want = {{{1, 1}, {5, 5}}, {{10, 0}, {20, 0}, {20, 8}}, {{30, 30}}};
  EXPECT_EQ(after[0].paths, want);
  EXPECT_DOUBLE_EQ(exporter::pen_up_travel(after),
                   std::hypot(1, 1) + std::hypot(5, 5) + std::hypot(10, 22));
  // A second colour is a layer of its own, ordered from where the first one ends.
  layers.push_back({10, {{{0, 0}, {1, 0}}, {{31, 30}, {40, 30}}}});
  const std::vector<PenLayer> two = exporter::ordered(layers);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].color, 10);
  EXPECT_EQ(two[1].paths.front(), (PenPath{{31, 30}, {40, 30}}));
}

// The greedy order found by looking at every path that is left, as the grid must find it.
std::vector<PenPath> greedy_by_looking_at_all(std::vector<PenPath> paths) {
  std::vector<PenPath> out;
  Vertex pen{0, 0};
  while (!paths.empty()) {
    std::size_t best = 0;
    bool reversed = false;
    double d = INFINITY;
    for (std::size_t i = 0; i < paths.size(); ++i) {
      if (distance(pen, paths[i].front()) < d)
        d = distance(pen, paths[i].front()), best = i, reversed = false;
      if (distance(pen, paths[i].back()) < d)
        d = distance(pen, paths[i].back()), best = i, reversed = true;
    }
    PenPath p = paths[best];
    paths.erase(paths.begin() + static_cast<long>(best));
    if (reversed) std::reverse(p.begin(), p.end());
    pen = p.back();
    out.push_back(std::move(p));
  }
  return out;
}

TEST(Plotter, TheGridOfEndsFindsTheSameNearestEndAsLookingAtAll) {
  // Clusters and strays of short strokes and dots on a sheet, so that the grid has crowded
  // cells, empty ones and ends far apart.
  std::mt19937 gen(2024);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<PenPath> paths;
  for (int i = 0; i < 600; ++i) {
    const bool cluster = i % 3 != 0;
    const Vertex a =
        cluster ? Vertex{40 + 10 * u(gen), 200 + 30 * u(gen)} : Vertex{190 * u(gen), 280 * u(gen)};
    if (i % 7 == 0)
      paths.push_back({a});
    else
      paths.push_back({a, {a.x + 4 * u(gen) - 2, a.y + 4 * u(gen) - 2}});
  }
  const std::vector<PenLayer> got = exporter::ordered({{15, paths}});
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].paths, greedy_by_looking_at_all(paths));
}

// ---- Plotter SVG of the figures ----------------------------------------------------------

// A stroked path's vertices (the data of "Mx yLx y x y ...").
std::vector<Vertex> vertices_of(const std::string& d) {
  const std::vector<double> n = test::numbers(d);
  std::vector<Vertex> v;
  for (std::size_t i = 0; i + 1 < n.size(); i += 2) v.push_back({n[i], n[i + 1]});
  return v;
}

// Segments found by either end, to within a hundredth of a millimetre.
class Segments {
 public:
  void add(Vertex a, Vertex b) {
    at_[key(a)].push_back({a, b});
    at_[key(b)].push_back({b, a});
  }
  bool has(Vertex a, Vertex b) const {
    const auto [kx, ky] = key(a);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (auto it = at_.find({kx + dx, ky + dy}); it != at_.end())
          for (const auto& [p, q] : it->second)
            if (distance(p, a) < 0.01 && distance(q, b) < 0.01) return true;
    return false;
  }

 private:
  static std::pair<long, long> key(Vertex v) {
    return {std::lround(v.x * 10), std::lround(v.y * 10)};
  }
  std::map<std::pair<long, long>, std::vector<std::pair<Vertex, Vertex>>> at_;
};

// The pen-up travel of a number printed by --verbose: "... 12.3 mm <what>".
double reported(const std::string& err, const std::string& what) {
  std::smatch m;
  if (!std::regex_search(err, m, std::regex("([0-9.]+) mm " + what))) return -1;
  return std::stod(m[1]);
}

class PlotterFigure : public ::testing::TestWithParam<figures::Figure> {};

TEST_P(PlotterFigure, StrokesOnlyOverEverySegmentOfItsSvgWithNoLongerTravel) {
  const figures::Figure& f = GetParam();
  Cli cli;
  ASSERT_EQ(cli.run({"--seed", "7", "--plotter", "--verbose", "--paper", "200x150mm", f.routine,
                     "plot.svg"}),
            0)
      << cli.err;
  EXPECT_EQ(cli.err, "");
  const std::string report = cli.out;
  ASSERT_EQ(cli.run({"--seed", "7", f.routine, "screen.svg"}), 0) << cli.err;
  const test::Document plot = test::parse_xml(testfs::slurp(cli.dir / "plot.svg"));
  ASSERT_TRUE(plot.well_formed) << plot.error;
  const test::Element* svg = plot.first("svg");
  ASSERT_NE(svg, nullptr);
  // The paper as it is turned for the figure, in millimetres.
  const exporter::Rendering r = exporter::render(f.draw, 7);
  Paper page;
  const exporter::Placement at =
      exporter::plotter_placement(exporter::extent_of(exporter::shapes_of(r.calls)),
                                  *exporter::parse_paper("200x150mm"), std::nullopt, &page);
  EXPECT_EQ(svg->attrs.at("width"), exporter::svg_number(page.width) + "mm");
  EXPECT_EQ(svg->attrs.at("height"), exporter::svg_number(page.height) + "mm");
  EXPECT_EQ(svg->attrs.at("viewBox"),
            "0 0 " + exporter::svg_number(page.width) + ' ' + exporter::svg_number(page.height));
  for (const char* element : {"rect", "circle", "polygon", "image", "use"})
    EXPECT_EQ(plot.first(element), nullptr) << element;
  // Strokes only, and every segment of them inside the margin.
  Segments drawn;
  std::vector<std::vector<Vertex>> paths;
  const double m = exporter::margin(page);
  for (const test::Painted& p : test::painted(plot)) {
    ASSERT_EQ(p.fill, "none") << p.d;
    ASSERT_NE(p.stroke, "none");
    ASSERT_NE(p.stroke, "");
    paths.push_back(vertices_of(p.d));
    ASSERT_GE(paths.back().size(), 2u) << p.d;
    for (std::size_t i = 0; i + 1 < paths.back().size(); ++i)
      drawn.add(paths.back()[i], paths.back()[i + 1]);
    for (const Vertex& v : paths.back()) {
      ASSERT_GE(v.x, m - 0.01);
      ASSERT_LE(v.x, page.width - m + 0.01);
      ASSERT_GE(v.y, m - 0.01);
      ASSERT_LE(v.y, page.height - m + 0.01);
    }
  }
  ASSERT_FALSE(paths.empty());
  // Every stroked segment of the screen's SVG is drawn, and the travel between them in their
  // order is the one reported before ordering.
  const test::Document screen = test::parse_xml(testfs::slurp(cli.dir / "screen.svg"));
  double unordered = 0;
  Vertex pen{0, 0};
  bool points = false, clipped = false;
  long missing = 0, segments = 0;
  for (const test::Painted& p : test::painted(screen)) {
    if (p.fill != "none") {
      points = true;
      continue;
    }
    std::vector<Vertex> v = vertices_of(p.d);
    // What the screen clips the plotter leaves out: segments wholly on the screen are checked.
    const auto on_screen = [](Vertex x) {
      return x.x >= 0 && x.y >= 0 && x.x <= 640 && x.y <= 480;
    };
    clipped = clipped || !std::all_of(v.begin(), v.end(), on_screen);
    std::vector<bool> inside;
    for (Vertex& x : v) {
      inside.push_back(on_screen(x));
      x = at.map(x);
    }
    unordered += distance(pen, v.front());
    pen = v.back();
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
      if (inside[i] && inside[i + 1] && ++segments && !drawn.has(v[i], v[i + 1]) && missing++ < 3)
        ADD_FAILURE() << "not drawn: " << v[i].x << ' ' << v[i].y << " to " << v[i + 1].x << ' '
                      << v[i + 1].y;
  }
  EXPECT_EQ(missing, 0) << "of " << segments;
  double ordered = 0;
  pen = {0, 0};
  for (const auto& v : paths) {
    ordered += distance(pen, v.front());
    pen = v.back();
  }
  // The figures printed to a tenth, and each path's ends rounded to a thousandth.
  EXPECT_NEAR(reported(report, "ordered"), ordered, 0.05 + 0.0015 * paths.size()) << report;
  EXPECT_LE(ordered, reported(report, "in drawing order") + 0.05) << report;
  if (!points && !clipped) {
    EXPECT_NEAR(reported(report, "in drawing order"), unordered, 0.05 + 0.0015 * paths.size())
        << report;
  }
}

INSTANTIATE_TEST_SUITE_P(All, PlotterFigure, ::testing::ValuesIn(figures::all()),
                         [](const auto& info) { return std::string(info.param.routine); });

// ---- PDF ---------------------------------------------------------------------------------

#ifdef VORTANIQ_HAVE_PDF

// Runs a command line of poppler's tools; what it prints. The test fails when it fails.
std::string tool(const std::string& command) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) {
    ADD_FAILURE() << "cannot run " << command;
    return out;
  }
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = pclose(p);
  EXPECT_EQ(status, 0) << command << ": " << out
                       << " (poppler-utils: scripts/deps.sh --test installs it)";
  return out;
}

// Runs of blanks as one space, so that text read back compares whatever its lines.
std::string collapsed(const std::string& s) {
  std::string out;
  for (char c : s) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\f';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

// A caption as it reads: without the backticks that set the routine apart.
std::string as_read(std::string s) {
  std::erase(s, '`');
  return s;
}

std::pair<double, double> page_size_pt(const std::string& pdfinfo) {
  std::smatch m;
  if (!std::regex_search(pdfinfo, m, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts")))
    return {0, 0};
  return {std::stod(m[1]), std::stod(m[2])};
}

TEST(Pdf, PageSizeCaptionAndExplanationReadBack) {
  const struct {
    std::vector<std::string> args;
    const char* figure;
    double width, height;  // mm, as turned
    bool explained;
  } cases[] = {
      {{"koch", "f.pdf"}, "koch", 297, 210, false},  // wide: landscape on its own
      {{"tree3", "f.pdf"}, "tree3", 210, 297, false},
      {{"--paper", "letter", "--orientation", "landscape", "tree3", "f.pdf"},
       "tree3",
       279.4,
       215.9,
       false},
      {{"--paper", "120x300mm", "koch", "f.pdf"}, "koch", 300, 120, false},
      {{"--paper", "a3", "--seed", "3", "--explain", "dust", "f.pdf"}, "dust", 297, 420, true},
      // The smallest paper: the caption shrinks to fit, the text goes on over many pages.
      {{"--paper", "20x20mm", "--explain", "koch", "f.pdf"}, "koch", 20, 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.figure);
    Cli cli;
    ASSERT_EQ(cli.run(c.args), 0) << cli.err;
    const std::string pdf = cli.dir / "f.pdf";
    const std::string info = tool("pdfinfo '" + pdf + "'");
    const auto [w, h] = page_size_pt(info);
    EXPECT_NEAR(w, c.width * exporter::kPointsPerMm, 0.5);
    EXPECT_NEAR(h, c.height * exporter::kPointsPerMm, 0.5);
    const figures::Figure& f = *figures::find(c.figure);
    // Title and subject: the figure's facts, as a PNG's text chunks carry them.
    EXPECT_NE(info.find("Title:           " + std::string(f.title) + "\n"), std::string::npos)
        << info;
    EXPECT_NE(info.find("Subject:         Title: " + std::string(f.title) +
                        "; Figure: " + std::to_string(f.number) + "; Routine: " + f.routine),
              std::string::npos)
        << info;
    const std::string text = collapsed(tool("pdftotext -enc UTF-8 '" + pdf + "' -"));
    EXPECT_NE(text.find(as_read(figures::caption(f))), std::string::npos) << text;
    // The explanation's first paragraph, as words.
    const std::string explanation(figures::explanation(f));
    const std::string first = collapsed(as_read(explanation.substr(0, explanation.find("\n\n"))));
    EXPECT_EQ(text.find(first) != std::string::npos, c.explained) << text;
  }
}

TEST(Pdf, TheSameSeedGivesTheSameFileByteForByte) {
  Cli cli;
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
    ASSERT_EQ(cli.run({"--seed", name[0] == 'c' ? "2" : "1", "brownl", name}), 0) << cli.err;
  const std::string a = testfs::slurp(cli.dir / "a.pdf");
  EXPECT_EQ(a, testfs::slurp(cli.dir / "b.pdf"));
  // Nor does the clock show in it, as a date of creation or of change would.
  EXPECT_EQ(a.find("Date"), std::string::npos);
  EXPECT_NE(a, testfs::slurp(cli.dir / "c.pdf")) << "another seed, another walk";
}

// A PGM (P5) picture as pdftoppm -gray writes it.
struct Gray {
  int width = 0, height = 0;
  std::string pixels;
  int at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 255;
    return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]);
  }
};

Gray read_pgm(const std::string& bytes) {
  Gray g;
  int max = 0, used = 0;
  if (std::sscanf(bytes.c_str(), "P5 %d %d %d%n", &g.width, &g.height, &max, &used) != 3) return g;
  g.pixels = bytes.substr(static_cast<std::size_t>(used) + 1);
  if (g.pixels.size() != static_cast<std::size_t>(g.width) * g.height) g.width = g.height = 0;
  return g;
}

TEST(Pdf, ShowsTheFigureWhereItsPngLightsItsPixels) {
  constexpr int kDpi = 100;
  constexpr double kPx = kDpi / 25.4;  // raster pixels a millimetre
  for (const char* figure : {"koch", "mandel", "pytht2"}) {
    SCOPED_TRACE(figure);
    Cli cli;
    ASSERT_EQ(cli.run({"--paper", "a4", figure, "f.pdf"}), 0) << cli.err;
    ASSERT_EQ(cli.run({figure, "f.png"}), 0) << cli.err;
    tool("pdftoppm -r " + std::to_string(kDpi) + " -gray -singlefile '" + (cli.dir / "f.pdf") +
         "' '" + (cli.dir / "page") + "'");
    const Gray page = read_pgm(testfs::slurp(cli.dir / "page.pgm"));
    ASSERT_GT(page.width, 0);
    const test::Decoded png = cli.png("f.png");
    const figures::Figure& f = *figures::find(figure);
    const exporter::Rendering r = exporter::render(f.draw, 0);
    exporter::PdfFigure pf{exporter::shapes_of(r.calls), r.screen.colors(), figures::caption(f),
                           ""};
    const exporter::FigureLayout layout =
        exporter::figure_layout(pf, {*exporter::parse_paper("a4"), std::nullopt, "", ""});
    // Inside the margin, the caption too, and as large as the margin and the caption allow.
    const double m = exporter::margin(layout.page);
    const Vertex top_left = layout.at.map({layout.extent.x0, layout.extent.y0});
    const Vertex bottom_right = layout.at.map({layout.extent.x1, layout.extent.y1});
    EXPECT_GE(top_left.x, m - 1e-6);
    EXPECT_GE(top_left.y, m - 1e-6);
    EXPECT_LE(bottom_right.x, layout.page.width - m + 1e-6);
    EXPECT_LT(bottom_right.y, layout.caption_y);
    EXPECT_LE(layout.caption_y, layout.page.height - m);
    EXPECT_TRUE(bottom_right.x - top_left.x > layout.page.width - 2 * m - 1e-6 ||
                bottom_right.y - top_left.y > layout.page.height - 2 * m - 20)
        << "fills the page: " << top_left.x << ' ' << top_left.y << ' ' << bottom_right.x << ' '
        << bottom_right.y;
    const auto raster = [&](double sx, double sy) {
      const Vertex v = layout.at.map({sx, sy});
      return std::pair<int, int>{static_cast<int>(v.x * kPx), static_cast<int>(v.y * kPx)};
    };
    const auto dark_near = [&](int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (page.at(x + dx, y + dy) < 160) return true;
      return false;
    };
    // Every lit pixel of the screen is ink on the page...
    long lit = 0, inked = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (png.pixels[static_cast<std::size_t>(y) * 640 + x] != 0) {
          ++lit;
          const auto [px, py] = raster(x + 0.5, y + 0.5);
          inked += dark_near(px, py);
        }
    ASSERT_GT(lit, 100);
    EXPECT_GE(inked, lit * 97 / 100) << inked << " of " << lit;
    // ...and the ink in the figure's place is over lit pixels (to within a pixel).
    const auto lit_near = [&](double sx, double sy) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = static_cast<int>(std::floor(sx)) + dx,
                    y = static_cast<int>(std::floor(sy)) + dy;
          if (x >= 0 && y >= 0 && x < 640 && y < 480 &&
              png.pixels[static_cast<std::size_t>(y) * 640 + x] != 0)
            return true;
        }
      return false;
    };
    const auto [x0, y0] = raster(layout.extent.x0, layout.extent.y0);
    const auto [x1, y1] = raster(layout.extent.x1, layout.extent.y1);
    long ink = 0, over = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (page.at(x, y) < 160) {
          ++ink;
          over += lit_near(((x + 0.5) / kPx - layout.at.dx) / layout.at.scale,
                           ((y + 0.5) / kPx - layout.at.dy) / layout.at.scale);
        }
    EXPECT_GE(over, ink * 97 / 100) << over << " of " << ink;
    // Nothing but the caption below the figure: the page above and beside it is white.
    long stray = 0;
    for (int y = 0; y < page.height; ++y)
      for (int x = 0; x < page.width; ++x)
        if (page.at(x, y) < 160 && (y < y0 - 2 || x < x0 - 2 || x > x1 + 2)) ++stray;
    EXPECT_EQ(stray, 0);
  }
}

TEST(Sheet, PdfHoldsEveryCaptionOnOnePage) {
  Cli cli;
  ASSERT_EQ(cli.run({"--seed", "9", "--sheet", "s.pdf"}), 0) << cli.err;
  const std::string info = tool("pdfinfo '" + (cli.dir / "s.pdf") + "'");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  const auto [w, h] = page_size_pt(info);
  EXPECT_NEAR(std::max(w, h), 297 * exporter::kPointsPerMm, 0.5) << "A4";
  EXPECT_NEAR(std::min(w, h), 210 * exporter::kPointsPerMm, 0.5) << "A4";
  const std::string text = collapsed(tool("pdftotext -enc UTF-8 '" + (cli.dir / "s.pdf") + "' -"));
  int captions = 0;
  for (const figures::Figure& f : figures::all()) {
    const bool found = text.find(as_read(figures::caption(f))) != std::string::npos;
    EXPECT_TRUE(found) << figures::caption(f) << " in " << text;
    captions += found;
  }
  EXPECT_EQ(captions, 18);
  // On the smallest paper the grid and its captions shrink with the cells.
  ASSERT_EQ(cli.run({"--paper", "20x30mm", "--sheet", "small.pdf"}), 0) << cli.err;
  const std::string small = tool("pdfinfo '" + (cli.dir / "small.pdf") + "'");
  EXPECT_NE(small.find("Pages:           1\n"), std::string::npos) << small;
  const auto [sw, sh] = page_size_pt(small);
  EXPECT_NEAR(std::min(sw, sh), 20 * exporter::kPointsPerMm, 0.5);
  EXPECT_NEAR(std::max(sw, sh), 30 * exporter::kPointsPerMm, 0.5);
}

#endif  // VORTANIQ_HAVE_PDF

TEST(Sheet, PngIsEveryScreenInAGridWithItsNumberAndTitle) {
  Cli cli;
  ASSERT_EQ(cli.run({"--seed", "9", "--palette", "grey", "--sheet", "s.png"}), 0) << cli.err;
  const test::Decoded png = cli.png("s.png");
  constexpr int kTileW = 640 + exporter::kStageGap;
  constexpr int kTileH = 480 + exporter::kStageLabel + exporter::kStageGap;
  ASSERT_EQ(png.width, 3u * 640 + 2 * exporter::kStageGap);
  ASSERT_EQ(png.height, 6u * kTileH - exporter::kStageGap);
  ASSERT_EQ(png.channels, 4);
  std::vector<std::uint32_t> argb(png.width * png.height);
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const std::uint8_t* p = &png.pixels[i * 4];
    argb[i] =
        std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
  int i = 0;
  for (const figures::Figure& f : figures::all()) {
    SCOPED_TRACE(f.routine);
    const int x0 = i % 3 * kTileW, y0 = i / 3 * kTileH;
    ++i;
    const exporter::Rendering r =
        exporter::render(f.draw, 9, exporter::Palette::grey, nullptr, false);
    const auto colors = r.screen.colors();
    long wrong = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const pc::Rgb8 c = colors[r.screen.at(x, y)];
        wrong += argb[static_cast<std::size_t>(y0 + y) * png.width + x0 + x] !=
                 (0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
      }
    EXPECT_EQ(wrong, 0);
    const test::Label l = test::read_label(argb, static_cast<int>(png.width), x0,
                                           y0 + 480 + (exporter::kStageLabel - 16) / 2);
    EXPECT_EQ(l.text, std::to_string(f.number) + ' ' + f.title);
    EXPECT_LE(std::abs(l.off_centre), 4);
  }
}

// ---- The command line --------------------------------------------------------------------

TEST(PrintCli, BadPaperPlotterAndSheetValuesAreUsageErrorsThatSayWhy) {
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--paper", "a5", "koch", "a.pdf"}, "unknown paper \"a5\": it is a4, a3, letter or"},
      {{"--paper", "0x100mm", "koch", "a.pdf"}, "a side is 20 to 5000 mm"},
      {{"--paper", "a4", "koch", "a.png"}, "--paper and --orientation are for PDF files"},
      {{"--orientation", "up", "koch", "a.pdf"}, "--orientation must be portrait or landscape"},
      {{"--plotter", "koch", "a.png"}, "--plotter writes a .svg only"},
      {{"--plotter", "koch", "a.pdf"}, "--plotter writes a .svg only"},
      {{"--verbose", "koch", "a.svg"}, "--verbose goes with --plotter"},
      {{"--plotter", "--icon", "64", "koch", "a.svg"}, "does not go with --icon"},
      {{"--scale", "2", "koch", "a.pdf"}, "--scale is for PNG and GIF files only"},
      {{"--explain", "koch", "a.svg"}, "--explain with an OUTPUT writes a .pdf"},
      {{"--sheet", "s.gif"}, "the sheet is a .pdf or a .png"},
      {{"--sheet", "s.png", "--paper", "a3"}, "for the sheet as a .pdf"},
      {{"--sheet", "s.pdf", "koch"}, "--sheet takes only its OUTPUT"},
      {{"--plotter", "--all", "dir"}, "--plotter writes a .svg only"},
  };
  for (const auto& c : cases) test::expect_usage_error(c.args, c.says);
}

TEST(PrintCli, WritesThroughALinkAsEveryOutputIs) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--sheet", "link.png"},
                                               {"--plotter", "koch", "link.svg"},
#ifdef VORTANIQ_HAVE_PDF
                                               {"koch", "link.pdf"},
                                               {"--sheet", "link.pdf"}
#endif
       }) {
    SCOPED_TRACE(args.back());
    Cli cli;
    const std::string link = cli.dir / args.back();
    ASSERT_EQ(symlink("target", link.c_str()), 0);
    ASSERT_EQ(cli.run(args), 0) << cli.err;
    EXPECT_TRUE(testfs::fs::is_symlink(link));
    EXPECT_GT(testfs::fs::file_size(cli.dir / "target"), 1000u);
    EXPECT_EQ(cli.dir.entries(), (std::vector<std::string>{args.back(), "target"}))
        << "nothing else left";
  }
}

}  // namespace

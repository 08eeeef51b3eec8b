// The terminal's encoders on byte strings: colours by what they are, symbols as crisp dots on
// black, the menu readable at 80 x 24, sixel and kitty images that decode to the picture, and
// after the first frame only what changed.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "display/terminal/ansi.h"
#include "display/terminal/caps.h"
#include "display/terminal/layout.h"
#include "display/terminal/pixels.h"
#include "display/terminal/render.h"
#include "display/terminal/status.h"
#include "display/terminal/symbols.h"
#include "drawing/grafica.h"
#include "figures/figures.h"
#include "gallery/gallery.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "session.h"

namespace {

using namespace display::term;

const std::vector<std::string> kMenu = {
    "FRACTALS:   VORTANIQ",
    "0  .. Uscita",
    "1  .. Archimedes Spiral",
    "2  .. Brownian Line",
    "5  .. Orbits Of A Dynamical System",
    "11 .. Dust Fractal, Monte Carlo Method",
    "12 ... Dust Fractal, Backtracking",
    "16 .. Julia Fractal Of Z = Z ^ 2 + C, Backtracking",
    "17 .. Koch Curve",
    "20 .. Logarithmic Spiral",
    "21 ... Mandelbrot set, total view",
    "25 .. Minkowski Sausage",
    "26 .. Orbits Of Mira's System",
    "29 ... Pythagoras Tree, Using Binary Number System",
    "31 ... Lopsided Pythagoras Tree, Using Binary Number System",
    "33 .. Pythagoras Tree, Backtracking With Random Disturbance",
    "34 .. Sierpinski Sieve",
    "35 .. Spherical Spiral",
    "37 .. Structure Of A Binary Tree",
    "38 ... Structure Of A Ternary Tree",
    "Fractal :",
};

// A machine with graphics open under the standard palette, and the frames it publishes, each
// kept as it was.
struct Gallery {
  test::Session s;
  Gallery() {
    s.open();
    grafica_palette(0, 0);
  }
  // reading: the console waits for a line, its cursor where the next character goes.
  pc::Frame frame(bool reading = true) {
    s.machine.con.reading = reading;
    return s.frame();
  }
  pc::Frame menu(const char* typed = "") {
    init_f();
    console_write(typed);
    return frame();
  }
  pc::Frame figure(int number) {
    clearviewport();
    figures::find(number)->draw();
    return frame(false);
  }
};

Caps caps_of(ColorMode colors, SymbolSet symbols = SymbolSet::braille) {
  Caps c;
  c.colors = colors;
  c.symbols = symbols;
  return c;
}

// The SGR parameter lists in the bytes.
std::vector<std::vector<int>> sgr_params(const std::string& bytes) {
  std::vector<std::vector<int>> out;
  static const std::regex sgr("\x1b\\[([0-9;]*)m");
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), sgr);
       it != std::sregex_iterator(); ++it) {
    std::vector<int> p;
    std::string list = (*it)[1];
    std::size_t i = 0;
    while (i <= list.size()) {
      const std::size_t j = std::min(list.find(';', i), list.size());
      p.push_back(j > i ? std::stoi(list.substr(i, j - i)) : 0);
      i = j + 1;
    }
    out.push_back(p);
  }
  return out;
}

std::string row_text(const TermGrid& g, int y) {
  std::string s;
  for (int x = 0; x < g.cols; ++x) append_utf8(s, g.at(x, y).ch);
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
  return s;
}

// The terminal row of each menu line, in order; -1 where a line is missing.
std::vector<int> menu_rows(const TermGrid& g) {
  std::vector<int> at;
  int y = 0;
  for (const std::string& line : kMenu) {
    while (y < g.rows && row_text(g, y).rfind(line, 0) != 0) ++y;
    at.push_back(y < g.rows ? y : -1);
    if (y >= g.rows) y = 0;
  }
  return at;
}

TEST(TerminalColors, SixteenColoursByWhatEachColourIs) {
  Gallery g;
  const pc::Frame s = g.frame();
  // Standard palette: 0 black, 1..4 greys to white, dark and bright red, green, blue, yellow,
  // magenta, and 15 light grey.
  const int want[16] = {0, 8, 8, 7, 15, 1, 9, 2, 10, 4, 12, 3, 11, 5, 13, 7};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ansi16(s.colors[i]), want[i]) << "colour " << i;
  // A grey ramp stays grey, a red-to-green ramp goes from red through yellow to green.
  EXPECT_EQ(ansi16({3, 3, 3}), 0);
  EXPECT_EQ(ansi16({243, 243, 243}), 15);
  EXPECT_EQ(ansi16({239, 28, 0}), 9);
  EXPECT_EQ(ansi16({125, 142, 0}), 3);
  EXPECT_EQ(ansi16({12, 255, 0}), 10);
  // 240 colours: the nearest cube colour or grey.
  EXPECT_EQ(nearest240({194, 194, 194}), 251);
  EXPECT_EQ(nearest240({0, 0, 255}), 21);
  EXPECT_EQ(nearest240({0, 0, 0}), 16);
}

// Every figure in every colour mode: dots in the figure's own colours on black, never a cell
// background the screen does not have there, and in 16 colours no yellow for grey figures.
TEST(TerminalSymbols, EveryFigureIsDotsInItsColoursOnBlack) {
  Gallery g;
  for (const figures::Figure& f : figures::all()) {
    const pc::Frame s = g.figure(f.number);
    std::set<int> drawn;
    for (std::uint8_t p : s.pixels) drawn.insert(p);
    for (ColorMode mode : {ColorMode::truecolor, ColorMode::indexed240, ColorMode::indexed16}) {
      SCOPED_TRACE(testing::Message() << f.routine << " in mode " << static_cast<int>(mode));
      const TermGrid grid = compose_symbols(s, 100, 40, 0.5, caps_of(mode));
      std::set<Ink> inks;
      for (int c : drawn) inks.insert(ink_of(s.colors[c], mode));
      const Ink black = ink_of(s.colors[0], mode);
      int lit = 0;
      for (const TermCell& c : grid.cells) {
        ASSERT_EQ(c.bg, black);
        if (c.ch == ' ') continue;
        ++lit;
        EXPECT_GE(c.ch, 0x2801u) << "a braille pattern with a dot";
        EXPECT_LE(c.ch, 0x28ffu);
        EXPECT_TRUE(inks.count(c.fg)) << "foreground " << c.fg;
      }
      EXPECT_GT(lit, 20);
      const std::string bytes = grid_bytes(grid, TermGrid{}, mode);
      for (const std::vector<int>& p : sgr_params(bytes)) {
        for (std::size_t i = 0; i < p.size(); ++i) {
          if (p[i] == 48 && mode == ColorMode::truecolor) {
            ASSERT_EQ(std::vector<int>(p.begin() + i, p.begin() + i + 5),
                      (std::vector<int>{48, 2, 0, 0, 0}));
          }
          if (mode == ColorMode::indexed16) {
            EXPECT_TRUE(p[i] < 40 || p[i] == 40 || p[i] >= 90) << "background " << p[i];
            if (!drawn.count(11) && !drawn.count(12)) {
              for (int yellow : {33, 43, 93, 103}) EXPECT_NE(p[i], yellow);
            }
          }
          if (p[i] == 38 || p[i] == 48) i += mode == ColorMode::truecolor ? 4 : 2;
        }
      }
    }
  }
}

TEST(TerminalSymbols, TheKochCurveIsLightGreyInSixteenColours) {
  Gallery g;
  const pc::Frame s = g.figure(17);
  const std::string bytes =
      grid_bytes(compose_symbols(s, 80, 24, 0.5, caps_of(ColorMode::indexed16)), TermGrid{},
                 ColorMode::indexed16);
  std::map<int, int> used;
  for (const std::vector<int>& p : sgr_params(bytes))
    for (int v : p) ++used[v];
  EXPECT_GT(used.count(37), 0u) << "colour 15 is white (37)";
  // Besides it only black: the background, and the foreground of the first blank.
  for (const auto& [v, n] : used)
    EXPECT_TRUE(v == 37 || v == 40 || v == 30) << "SGR " << v << " used " << n << " times";
}

// Two lit pixels of an asymmetric fixture: each is one braille dot of its own colour.
TEST(TerminalSymbols, ALitPixelIsOneDotInItsColour) {
  Gallery g;
  putpixel(5, 3, 10);      // dot (1, 0) of cell (0, 0): 4 x 4 pixels a dot at 80 x 30
  putpixel(638, 478, 6);   // dot (1, 3) of cell (79, 29)
  putpixel(322, 250, 15);  // dot (0, 2) of cell (40, 15)
  const pc::Frame s = g.frame(false);
  const TermGrid grid = compose_symbols(s, 80, 30, 0.5, caps_of(ColorMode::truecolor));
  ASSERT_EQ(grid.cols, 80);
  ASSERT_EQ(grid.rows, 30);
  std::map<std::pair<int, int>, TermCell> lit;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x)
      if (grid.at(x, y).ch != ' ') lit[{x, y}] = grid.at(x, y);
  const Ink black = 0;
  EXPECT_EQ(lit, (std::map<std::pair<int, int>, TermCell>{
                     {{0, 0}, {0x2808, 0x0000ff, black}},
                     {{79, 29}, {0x2880, 0xff0000, black}},
                     {{40, 15}, {0x2804, 0xc2c2c2, black}},
                 }));
  // Half blocks: the upper or lower half in the dot's colour.
  const TermGrid half =
      compose_symbols(s, 80, 30, 0.5, caps_of(ColorMode::indexed16, SymbolSet::half_blocks));
  EXPECT_EQ(half.at(0, 0), (TermCell{0x2580, 12, 0}));
  EXPECT_EQ(half.at(79, 29), (TermCell{0x2584, 9, 0}));
  // ASCII: a character for the lit quarter of the cell.
  const TermGrid ascii =
      compose_symbols(s, 80, 30, 0.5, caps_of(ColorMode::indexed16, SymbolSet::ascii));
  EXPECT_EQ(ascii.at(0, 0), (TermCell{'\'', 12, 0})) << "upper right";
  EXPECT_EQ(ascii.at(79, 29), (TermCell{'.', 9, 0})) << "lower right";
  EXPECT_EQ(ascii.at(40, 15), (TermCell{'.', 7, 0})) << "lower left";
  // Two colours in one half-block cell: the lower one is the background, of the 8 the
  // Linux console has.
  putpixel(100, 196, 6);   // cell (12, 12), rows 192..207: upper half bright red
  putpixel(100, 204, 10);  // lower half bright blue
  const TermGrid two = compose_symbols(g.frame(false), 80, 30, 0.5,
                                       caps_of(ColorMode::indexed16, SymbolSet::half_blocks));
  EXPECT_EQ(two.at(12, 12), (TermCell{0x2580, 9, 4}));
}

struct MenuSize {
  int cols, rows;
  int step;  // rows between menu entries
};

TEST(TerminalSymbols, TheWholeMenuReadsDownToItsSmallestSize) {
  Gallery g;
  const pc::Frame s = g.menu("2");
  const TextNeeds needs = text_needs(s);
  EXPECT_EQ(needs.cols, 59);
  EXPECT_EQ(needs.rows, 21);
  for (const MenuSize c : {MenuSize{80, 24, 1}, MenuSize{59, 21, 1}, MenuSize{100, 40, 1},
                           MenuSize{120, 30, 1}, MenuSize{200, 70, 2}, MenuSize{300, 100, 3}}) {
    SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
    const TermGrid grid = compose_symbols(s, c.cols, c.rows, 0.5, caps_of(ColorMode::truecolor));
    const std::vector<int> at = menu_rows(grid);
    for (std::size_t i = 0; i < at.size(); ++i) {
      ASSERT_GE(at[i], 0) << "missing: " << kMenu[i];
      if (i >= 2) {
        EXPECT_EQ(at[i] - at[i - 1], c.step) << kMenu[i];
      }
    }
    EXPECT_EQ(row_text(grid, at.back()), "Fractal : 2");
    EXPECT_EQ(grid.cursor_y, at.back());
    EXPECT_EQ(grid.at(grid.cursor_x - 1, grid.cursor_y).ch, '2') << "the cursor follows the echo";
    for (int y = 0; y < grid.rows; ++y)
      EXPECT_EQ(row_text(grid, y).find("needs"), std::string::npos) << "no size message";
  }
}

TEST(TerminalSymbols, BelowTheMenusSizeItSaysWhatIsNeededAndKeepsThePrompt) {
  Gallery g;
  const pc::Frame s = g.menu("3");
  for (const auto& [cols, rows] : {std::pair{40, 15}, std::pair{80, 20}, std::pair{58, 24}}) {
    SCOPED_TRACE(testing::Message() << cols << " x " << rows);
    const TermGrid grid = compose_symbols(s, cols, rows, 0.5, caps_of(ColorMode::indexed16));
    EXPECT_EQ(row_text(grid, 0), "The menu needs 59 x 21 (this is " + std::to_string(cols) + " x " +
                                     std::to_string(rows) + ")");
    const std::vector<int> at = menu_rows(grid);
    EXPECT_GT(at.back(), 0) << "the prompt still shows";
    EXPECT_EQ(grid.cursor_y, at.back());
  }
  // Narrower, in fewer words, never cut.
  for (const auto& [cols, say] : {std::pair{39, "The menu needs 59 x 21"},
                                  std::pair{21, "Needs 59 x 21"}, std::pair{12, "59x21"}}) {
    const TermGrid grid = compose_symbols(s, cols, 15, 0.5, caps_of(ColorMode::indexed16));
    EXPECT_EQ(row_text(grid, 0), say) << cols << " columns";
  }
}

// After Enter left a figure the console reads on the row below the prompt: that row is shown,
// and the echo stands there.
TEST(TerminalSymbols, TheRowBelowThePromptShowsAfterAnEmptyLine) {
  Gallery g;
  const pc::Frame s = g.menu("\n4");
  const TermGrid grid = compose_symbols(s, 80, 24, 0.5, caps_of(ColorMode::truecolor));
  const std::vector<int> at = menu_rows(grid);
  ASSERT_GE(at.back(), 0);
  EXPECT_EQ(row_text(grid, at.back() + 1), "4");
  EXPECT_EQ(grid.cursor_y, at.back() + 1);
  EXPECT_EQ(grid.at(grid.cursor_x - 1, grid.cursor_y).ch, '4') << "the cursor follows the echo";
}

struct RowCase {
  const char* what;
  std::vector<int> used;  // console rows with text
  int top, rows;
  std::vector<std::pair<int, int>> want;  // console row -> terminal row (others any)
  bool fits;
};

TEST(TerminalLayout, TextRowsKeepTextAndDropBlankRowsFirst) {
  const std::vector<RowCase> cases = {
      {"30 rows: one each", {4, 25}, 0, 30, {{0, 0}, {4, 4}, {25, 25}, {29, 29}}, true},
      {"42 rows: one each, centred", {4}, 0, 42, {{0, 6}, {29, 35}}, true},
      {"64 rows: every second row", {4}, 2, 64, {{0, 4}, {1, 6}, {29, 62}}, true},
      {"24 rows: the blank rows around go",
       {4, 6, 7, 25},
       0,
       24,
       {{3, 0}, {4, 1}, {5, 2}, {6, 3}, {25, 22}, {26, 23}},
       true},
      {"3 rows for 3 text rows", {4, 6, 25}, 5, 3, {{4, 5}, {6, 6}, {25, 7}}, true},
      {"2 rows for 3: the lowest stay", {4, 6, 25}, 0, 2, {{4, -1}, {6, 0}, {25, 1}}, false},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<bool, 30> used{};
    for (int r : c.used) used[r] = true;
    const TextRows t = place_text_rows(used, c.top, c.rows);
    EXPECT_EQ(t.fits, c.fits);
    for (const auto& [row, y] : c.want) EXPECT_EQ(t.at[row], y) << "console row " << row;
    int last = -1;
    for (int r = 0; r < 30; ++r) {
      if (t.at[r] < 0) continue;
      EXPECT_GT(t.at[r], last) << "in order, one row each";
      EXPECT_LT(t.at[r], c.top + c.rows);
      last = t.at[r];
    }
  }
}

TEST(TerminalSymbols, ATypedDigitWritesItsCellAndMovesTheCursor) {
  Gallery g;
  const Caps caps = caps_of(ColorMode::truecolor);
  const TermGrid before = compose_symbols(g.menu(), 80, 24, 0.5, caps);
  console_write("7");
  const TermGrid after = compose_symbols(g.frame(), 80, 24, 0.5, caps);
  const std::string bytes = grid_bytes(after, before, ColorMode::truecolor);
  const int y = before.cursor_y + 1, x = before.cursor_x + 1;
  EXPECT_EQ(bytes, "\x1b[?25l\x1b[" + std::to_string(y) + ';' + std::to_string(x) +
                       "H\x1b[38;2;194;194;194;48;2;0;0;0m7\x1b[" + std::to_string(y) + ';' +
                       std::to_string(x + 1) + "H\x1b[?25h");
  EXPECT_EQ(grid_bytes(after, after, ColorMode::truecolor), "") << "nothing changed";
}

// A small sixel reader: the pixels an image sets, on a canvas of colour indices.
struct SixelCanvas {
  int w, h;
  std::vector<int> px;  // -1: never set
  std::map<int, std::array<int, 3>> defined;
  SixelCanvas(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_, -1) {}

  // Draws the image whose top left corner is at (x0, y0); false on anything malformed.
  bool draw(std::string_view dcs, int x0, int y0) {
    if (dcs.substr(0, 8) != "\x1bP0;1;0q" || dcs.substr(dcs.size() - 2) != "\x1b\\") return false;
    std::size_t i = 8;
    auto number = [&] {
      int v = 0;
      while (i < dcs.size() && dcs[i] >= '0' && dcs[i] <= '9') v = v * 10 + (dcs[i++] - '0');
      return v;
    };
    int rw = 0, rh = 0;
    if (dcs[i] == '"') {
      ++i;
      number();
      ++i;
      number();
      ++i;
      rw = number();
      ++i;
      rh = number();
    }
    int x = 0, y = 0, color = 0;
    while (i < dcs.size() - 2) {
      const char c = dcs[i];
      if (c == '#') {
        ++i;
        std::vector<int> v = {number()};
        while (dcs[i] == ';') {
          ++i;
          v.push_back(number());
        }
        color = v[0];
        if (v.size() == 5 && v[1] == 2) defined[color] = {v[2], v[3], v[4]};
        if (v.size() != 1 && v.size() != 5) return false;
      } else if (c == '$') {
        x = 0;
        ++i;
      } else if (c == '-') {
        x = 0;
        y += 6;
        ++i;
      } else if (c == '!' || (c >= '?' && c <= '~')) {
        int n = 1;
        if (c == '!') {
          ++i;
          n = number();
        }
        const int bits = dcs[i++] - '?';
        if (bits < 0 || bits > 63 || !defined.count(color)) return false;
        for (int k = 0; k < n; ++k, ++x)
          for (int b = 0; b < 6; ++b)
            if (bits >> b & 1) {
              if (x >= rw || y + b >= rh) return false;  // outside its raster
              if (x0 + x >= w || y0 + y + b >= h) return false;
              px[static_cast<std::size_t>(y0 + y + b) * w + x0 + x] = color;
            }
      } else {
        return false;
      }
    }
    return true;
  }
};

int percent(int v) { return (v * 100 + 127) / 255; }

void expect_same(const SixelCanvas& c, const IndexImage& img, const Region& r) {
  int wrong = 0;
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      const bool inside = x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
      const int want = inside ? img.px[static_cast<std::size_t>(y) * img.w + x] : -1;
      if (c.px[static_cast<std::size_t>(y) * img.w + x] != want && ++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << ", " << y << ": "
                      << c.px[static_cast<std::size_t>(y) * img.w + x] << " for " << want;
    }
  for (const auto& [i, rgb] : c.defined)
    EXPECT_EQ(rgb, (std::array<int, 3>{percent(img.colors[i].r), percent(img.colors[i].g),
                                       percent(img.colors[i].b)}))
        << "colour " << i;
}

TEST(TerminalSixel, AnImageDecodesToThePicture) {
  Gallery g;
  const PixelLayout l = fit_pixels(100, 40, 8, 16, true);
  ASSERT_EQ(l.pic_w, 640);
  for (int number : {26, 21}) {
    const IndexImage img = pixel_image(g.figure(number), l);
    const Region all{0, 0, img.w, img.h};
    SixelCanvas whole(img.w, img.h);
    ASSERT_TRUE(whole.draw(sixel_image(img, all), 0, 0));
    expect_same(whole, img, all);
    // A region that starts and ends inside a band of six rows.
    const Region part{8, 16, 48, 61};
    SixelCanvas some(img.w, img.h);
    ASSERT_TRUE(some.draw(sixel_image(img, part), part.x0, part.y0));
    expect_same(some, img, part);
  }
}

// Parses "ESC [ row ; col H" followed by an image: where each image of an update goes.
std::vector<std::pair<std::pair<int, int>, std::string>> placed_images(const std::string& bytes,
                                                                       const char* start) {
  std::vector<std::pair<std::pair<int, int>, std::string>> out;
  static const std::regex at("\x1b\\[([0-9]+);([0-9]+)H");
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), at); it != std::sregex_iterator();
       ++it) {
    const std::size_t end = static_cast<std::size_t>(it->position() + it->length());
    if (bytes.compare(end, std::strlen(start), start) != 0) continue;
    const std::size_t st = bytes.find("\x1b\\", end);
    out.push_back(
        {{std::stoi((*it)[1]) - 1, std::stoi((*it)[2]) - 1}, bytes.substr(end, st + 2 - end)});
  }
  return out;
}

TEST(TerminalSixel, ATypedDigitResendsOnlyTheBandsOfItsCell) {
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(testing::Message() << scale << "x");
    Gallery g;
    const int cw = 8, ch = 16;
    const PixelLayout l = fit_pixels(scale == 1 ? 100 : 180, scale == 1 ? 40 : 70, cw, ch, true);
    ASSERT_EQ(l.pic_w, 640 * scale);
    const pc::Frame menu = g.menu();
    const IndexImage before = pixel_image(menu, l);
    console_write("7");
    const IndexImage now = pixel_image(g.frame(), l);
    const std::string bytes = sixel_update(now, before, l, cw, ch);
    EXPECT_LT(bytes.size(), 2048u);
    // Drawn over the picture shown, the update gives the new picture, and it starts at the
    // cursor's cell row.
    SixelCanvas c(now.w, now.h);
    for (std::size_t i = 0; i < before.px.size(); ++i) c.px[i] = before.px[i];
    const auto images = placed_images(bytes, "\x1bP");
    ASSERT_FALSE(images.empty());
    for (const auto& [cell, dcs] : images) {
      const int row = cell.first - l.top;
      EXPECT_EQ(row, menu.cursor.row * scale) << "the typing row";
      ASSERT_TRUE(c.draw(dcs, (cell.second - l.left) * cw, row * ch));
    }
    int wrong = 0;
    for (std::size_t i = 0; i < now.px.size(); ++i) wrong += c.px[i] != now.px[i];
    EXPECT_EQ(wrong, 0);
  }
}

// At a whole scale every screen pixel is a block of the image, centred in whole cells; the
// cursor is the underline of its cell.
TEST(TerminalPixels, TheImageIsTheScreenInBlocks) {
  Gallery g;
  const pc::Frame s = g.menu("26");
  for (const auto& [cols, rows, scale] :
       {std::tuple{100, 40, 1}, std::tuple{180, 70, 2}, std::tuple{250, 100, 3}}) {
    SCOPED_TRACE(testing::Message() << scale << "x");
    const PixelLayout l = fit_pixels(cols, rows, 9, 17);
    ASSERT_EQ(l.pic_w, 640 * scale);
    const IndexImage img = pixel_image(s, l);
    const int ox = (l.img_w - l.pic_w) / 2, oy = (l.img_h - l.pic_h) / 2;
    int wrong = 0;
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x) {
        const int sx = (x - ox) / scale, sy = (y - oy) / scale;
        const bool inside = x >= ox && y >= oy && sx < 640 && sy < 480;
        int want = inside ? s.pixels[static_cast<std::size_t>(sy) * 640 + sx] : 0;
        if (inside && s.cursor.visible && sx / 8 == s.cursor.col && sy / 16 == s.cursor.row &&
            sy % 16 >= pc::kCursorFirstRow && sy % 16 <= pc::kCursorLastRow)
          want = 15;
        wrong += img.px[static_cast<std::size_t>(y) * img.w + x] != want;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(TerminalPixels, ChangedRegionsAreWholeCellsAroundTheChanges) {
  IndexImage a;
  a.w = 20;
  a.h = 9;
  a.px.assign(180, 0);
  IndexImage b = a;
  b.px[1 * 20 + 6] = 3;   // cell (1, 0) of 4 x 3 cells
  b.px[2 * 20 + 13] = 3;  // cell (3, 0)
  b.px[8 * 20 + 19] = 5;  // cell (4, 2), cut short at the image's edge
  EXPECT_EQ(changed_regions(b, a, 4, 3), (std::vector<Region>{{4, 0, 16, 3}, {16, 6, 20, 9}}));
  EXPECT_TRUE(changed_regions(a, a, 4, 3).empty());
  IndexImage c = a;
  c.colors[3] = {1, 2, 3};
  EXPECT_EQ(changed_regions(c, a, 4, 3), (std::vector<Region>{{0, 0, 20, 9}}))
      << "other colours: all of it";
}

// Repainting what changed gives the image that scaling the whole frame gives, and says where:
// at 1x, at 3x (the picture centred with a margin), and shrunk (made anew whole).
TEST(TerminalPixels, RepaintingTheChangedPartIsScalingTheWholeFrame) {
  struct Case {
    const char* what;
    int cols, rows;
  };
  for (const Case& c : {Case{"1x", 81, 31}, Case{"3x", 243, 92}, Case{"shrunk", 60, 24}}) {
    SCOPED_TRACE(c.what);
    Gallery g;
    const PixelLayout l = fit_pixels(c.cols, c.rows, 8, 16);
    const pc::Frame before = g.frame(false);
    IndexImage img = pixel_image(before, l);
    std::vector<std::uint8_t> source = source_pixels(before);
    EXPECT_TRUE(repaint(img, source, before, l).empty()) << "nothing changed";
    putpixel(17, 3, 10);
    line(300, 200, 310, 240);  // in colour 15
    const pc::Frame after = g.frame(false);
    const IndexImage want = pixel_image(after, l);
    const Region r = repaint(img, source, after, l);
    ASSERT_EQ(img, want);
    EXPECT_EQ(source, source_pixels(after));
    // Every changed pixel lies in the region given.
    const IndexImage old = pixel_image(before, l);
    for (int y = 0; y < want.h; ++y)
      for (int x = 0; x < want.w; ++x) {
        if (want.px[y * want.w + x] != old.px[y * want.w + x]) {
          ASSERT_TRUE(x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1) << x << ", " << y;
        }
      }
    const int k = l.pic_w / pc::Frame::kWidth, ox = (l.img_w - l.pic_w) / 2,
              oy = (l.img_h - l.pic_h) / 2;
    if (l.pic_w == k * pc::Frame::kWidth && k >= 1) {
      EXPECT_EQ(r, (Region{ox + 17 * k, oy + 3 * k, ox + 311 * k, oy + 241 * k}))
          << "the changed part of the screen, scaled";
    } else {
      EXPECT_EQ(r, (Region{0, 0, img.w, img.h}));
    }
  }
}

// The PNGs in a run of kitty commands, by their keys.
struct KittyCommand {
  std::map<std::string, std::string> keys;
  std::vector<std::uint8_t> png;
};

std::vector<std::uint8_t> unbase64(const std::string& s) {
  std::vector<std::uint8_t> out;
  std::uint32_t acc = 0;
  int n = 0;
  for (char c : s) {
    const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* p = std::strchr(table, c);
    if (c == '=' || !p) continue;
    acc = acc << 6 | static_cast<std::uint32_t>(p - table);
    if (++n == 4) {
      out.push_back(static_cast<std::uint8_t>(acc >> 16));
      out.push_back(static_cast<std::uint8_t>(acc >> 8));
      out.push_back(static_cast<std::uint8_t>(acc));
      acc = 0;
      n = 0;
    }
  }
  if (n == 3) {
    out.push_back(static_cast<std::uint8_t>(acc >> 10));
    out.push_back(static_cast<std::uint8_t>(acc >> 2));
  } else if (n == 2) {
    out.push_back(static_cast<std::uint8_t>(acc >> 4));
  }
  return out;
}

std::vector<KittyCommand> kitty_commands(const std::string& bytes) {
  std::vector<KittyCommand> out;
  std::string payload;
  bool more = false;
  for (std::size_t i = bytes.find("\x1b_G"); i != std::string::npos;
       i = bytes.find("\x1b_G", i + 1)) {
    const std::size_t end = bytes.find("\x1b\\", i);
    const std::string body = bytes.substr(i + 3, end - i - 3);
    const std::size_t semi = body.find(';');
    std::map<std::string, std::string> keys;
    std::stringstream list(body.substr(0, semi));
    for (std::string kv; std::getline(list, kv, ',');)
      keys[kv.substr(0, kv.find('='))] = kv.substr(kv.find('=') + 1);
    if (!more) out.push_back({keys, {}});
    payload += semi == std::string::npos ? "" : body.substr(semi + 1);
    more = keys["m"] == "1";
    if (!more) {
      out.back().png = unbase64(payload);
      payload.clear();
    }
  }
  return out;
}

// A PNG read back as 0xRRGGBB pixels.
std::vector<std::uint32_t> read_png(const std::vector<std::uint8_t>& png, int* w, int* h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  *w = static_cast<int>(image.width);
  *h = static_cast<int>(image.height);
  std::vector<std::uint32_t> out(rgb.size() / 3);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  return out;
}

void expect_png_is(const std::vector<std::uint8_t>& png, const IndexImage& img, const Region& r) {
  int w = 0, h = 0;
  const std::vector<std::uint32_t> got = read_png(png, &w, &h);
  ASSERT_EQ(w, r.x1 - r.x0);
  ASSERT_EQ(h, r.y1 - r.y0);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const pc::Rgb8 c = img.colors[img.px[static_cast<std::size_t>(r.y0 + y) * img.w + r.x0 + x]];
      wrong += got[static_cast<std::size_t>(y) * w + x] !=
               (std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b);
    }
  EXPECT_EQ(wrong, 0);
}

TEST(TerminalKitty, EveryFigureIsOneSmallPngThatReplacesThePictureWithoutAGap) {
  Gallery g;
  const PixelLayout l = fit_pixels(100, 40, 8, 16);
  IndexImage shown = pixel_image(g.menu(), l);
  unsigned id = 0;
  const std::string first = kitty_update(shown, IndexImage{}, l, 8, 16, true, id);
  EXPECT_EQ(id, 1u);
  for (const figures::Figure& f : figures::all()) {
    SCOPED_TRACE(f.routine);
    const IndexImage now = pixel_image(g.figure(f.number), l);
    // A whole new picture: under another number, placed before the old one goes.
    IndexImage other_palette = shown;
    other_palette.colors[15] = {1, 1, 1};
    const unsigned old = id;
    const std::string bytes = kitty_update(now, other_palette, l, 8, 16, true, id);
    EXPECT_LT(bytes.size(), 64u * 1024);
    const std::vector<KittyCommand> cmds = kitty_commands(bytes);
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].keys.at("a"), "T");
    EXPECT_EQ(cmds[0].keys.at("i"), std::to_string(id));
    EXPECT_NE(id, old);
    EXPECT_EQ(cmds[1].keys.at("a"), "d");
    EXPECT_EQ(cmds[1].keys.at("i"), std::to_string(old));
    expect_png_is(cmds[0].png, now, {0, 0, now.w, now.h});
    shown = now;
  }
}

TEST(TerminalKitty, ATypedDigitEditsItsCellInPlace) {
  Gallery g;
  const PixelLayout l = fit_pixels(100, 40, 8, 16);
  const IndexImage before = pixel_image(g.menu("1"), l);
  console_write("2");
  const IndexImage now = pixel_image(g.frame(), l);
  for (const bool frames : {true, false}) {
    SCOPED_TRACE(frames ? "kitty" : "Ghostty");
    unsigned id = 1;
    const std::string bytes = kitty_update(now, before, l, 8, 16, frames, id);
    const std::vector<KittyCommand> cmds = kitty_commands(bytes);
    ASSERT_FALSE(cmds.empty());
    if (!frames) {
      EXPECT_EQ(cmds[0].keys.at("a"), "T") << "the whole picture again";
      EXPECT_EQ(id, 2u);
      continue;
    }
    EXPECT_LT(bytes.size(), 4096u);
    EXPECT_EQ(id, 1u);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].keys.at("a"), "f");
    EXPECT_EQ(cmds[0].keys.at("r"), "1");
    const int x = std::stoi(cmds[0].keys.at("x")), y = std::stoi(cmds[0].keys.at("y"));
    EXPECT_EQ(x % 8, 0);
    EXPECT_EQ(y % 16, 0);
    int w = 0, h = 0;
    read_png(cmds[0].png, &w, &h);
    expect_png_is(cmds[0].png, now, {x, y, x + w, y + h});
    // Every changed pixel is inside the edit.
    for (int py = 0; py < now.h; ++py)
      for (int px = 0; px < now.w; ++px) {
        const std::size_t i = static_cast<std::size_t>(py) * now.w + px;
        if (now.px[i] != before.px[i]) {
          EXPECT_TRUE(px >= x && px < x + w && py >= y && py < y + h) << px << ", " << py;
        }
      }
  }
}

// A figure drawn over the menu is an edit of the picture's frame too, and far longer than one
// chunk: every chunk names the edit again (an older kitty loses it otherwise), and the chunks
// together are the PNG of the changed part.
TEST(TerminalKitty, AnEditOfManyChunksNamesItselfOnEveryChunk) {
  Gallery g;
  const PixelLayout l = fit_pixels(100, 40, 8, 16);
  const IndexImage before = pixel_image(g.menu("26"), l);
  const IndexImage now = pixel_image(g.figure(26), l);
  unsigned id = 2;
  const std::string bytes = kitty_update(now, before, l, 8, 16, true, id);
  EXPECT_EQ(id, 2u);
  int chunks = 0;
  for (std::size_t i = bytes.find("\x1b_G"); i != std::string::npos;
       i = bytes.find("\x1b_G", i + 1), ++chunks) {
    const std::string keys = bytes.substr(i + 3, bytes.find(';', i) - i - 3);
    EXPECT_EQ(keys.rfind("a=f,r=1,i=2,", 0), 0u) << "chunk " << chunks << ": " << keys;
  }
  EXPECT_GT(chunks, 2);
  const std::vector<KittyCommand> cmds = kitty_commands(bytes);
  ASSERT_EQ(cmds.size(), 1u);
  const int x = std::stoi(cmds[0].keys.at("x")), y = std::stoi(cmds[0].keys.at("y"));
  int w = 0, h = 0;
  read_png(cmds[0].png, &w, &h);
  expect_png_is(cmds[0].png, now, {x, y, x + w, y + h});
}

TEST(TerminalLayout, ThePictureGrowsToEightTimesAtMost) {
  const PixelLayout huge = fit_pixels(10000, 6000, 20, 40);
  EXPECT_EQ(huge.pic_w, 640 * 8);
  EXPECT_EQ(huge.pic_h, 480 * 8);
}

TEST(TerminalLayout, ThePictureKeepsWithinTheLargestGraphic) {
  // xterm at 220 x 76 cells of 6 x 13: room for 2x, but it draws nothing above 1000 x 1000.
  const PixelLayout free = fit_pixels(220, 76, 6, 13, true);
  EXPECT_EQ(free.pic_w, 1280);
  const PixelLayout limited = fit_pixels(220, 76, 6, 13, true, 1000, 1000);
  EXPECT_EQ(limited.pic_w, 640);
  EXPECT_LE(limited.img_w, 1000);
  EXPECT_LE(limited.img_h, 1000);
  const PixelLayout raised = fit_pixels(220, 76, 6, 13, true, 1290, 990);
  EXPECT_EQ(raised.pic_w, 1280);
  EXPECT_LE(raised.img_w, 1290);
  EXPECT_LE(raised.img_h, 972);
}

TEST(TerminalCaps, ReadsTheLargestGraphic) {
  struct Case {
    std::string bytes;
    int w, h;
  };
  for (const Case& c :
       std::vector<Case>{{"\x1b[?2;0;1000;1000S", 1000, 1000},
                         {"\x1b[6;13;6t\x1b[?2;0;4096;2048S\x1b[?62;4c", 4096, 2048},
                         {"\x1b[?2;3;0;0S", 0, 0},
                         {"\x1b[?2;0;1000S", 0, 0},
                         {"\x1b[?1;0;256S", 0, 0}}) {
    const GraphicLimit g = parse_graphic_limit(c.bytes);
    EXPECT_EQ(g.w, c.w) << c.bytes.substr(1);
    EXPECT_EQ(g.h, c.h) << c.bytes.substr(1);
  }
  Env kitty = {{"TERM", "xterm-kitty"}};
  Env ghostty = {{"TERM", "xterm-ghostty"}};
  EXPECT_TRUE(choose_caps(kitty).kitty_frames);
  EXPECT_FALSE(choose_caps(ghostty).kitty_frames);
}

// The renderer: pixels where 1x fits, symbols elsewhere; nothing written for an unchanged
// screen.
TEST(TerminalRenderer, ImagesWhereTheScreenFitsAtOneToOneElseSymbols) {
  Gallery g;
  g.menu();
  for (const PixelMode mode : {PixelMode::sixel, PixelMode::kitty}) {
    Caps caps;
    caps.pixels = mode;
    Renderer r(caps);
    std::string out;
    r.resize(100, 40, 8, 16);
    r.frame(g.s.frame(), out);
    EXPECT_TRUE(r.showing_pixels());
    // Synchronized output around sixel frames and symbols, never around kitty's images.
    EXPECT_EQ(out.find("\x1b[?2026h") == 0, mode == PixelMode::sixel);
    EXPECT_EQ(out.find("\x1b[?2026") == std::string::npos, mode == PixelMode::kitty);
    std::string again;
    r.frame(g.s.frame(), again);
    EXPECT_EQ(again, "");
    r.resize(80, 24, 8, 16);
    out.clear();
    r.frame(g.s.frame(), out);
    EXPECT_FALSE(r.showing_pixels());
    EXPECT_EQ(out.rfind("\x1b[?2026l"), out.size() - 8) << "symbols: synchronized";
    // Sizes no terminal has do not take the memory they name.
    std::string huge;
    r.resize(65535, 65535, 1, 1);
    r.frame(g.s.frame(), huge);
    EXPECT_LT(huge.size(), 2000u * 1000 * 40);
    r.resize(80, 24, 8, 16);
    out.clear();
    r.frame(g.s.frame(), out);
    EXPECT_NE(out.find("Fractal :"), std::string::npos);
    if (mode == PixelMode::sixel) {
      r.resize(100, 40, 8, 16);
      r.limit_graphics(600, 600);
      out.clear();
      r.frame(g.s.frame(), out);
      EXPECT_FALSE(r.showing_pixels()) << "the largest graphic is below 640 x 480";
    } else {
      EXPECT_NE(out.find("a=d"), std::string::npos) << "the image is taken away";
    }
  }
}

// Too small for 1x (80 x 24 cells of 8 x 16: 640 x 368 pixels): a figure is an image shrunk
// to fit, the menu symbols.
TEST(TerminalRenderer, AFigureWithoutRoomForOneToOneIsShrunkTheMenuIsSymbols) {
  Gallery g;
  const pc::Frame menu = g.menu();
  const pc::Frame figure = g.figure(26);
  for (const PixelMode mode : {PixelMode::sixel, PixelMode::kitty}) {
    SCOPED_TRACE(mode == PixelMode::sixel ? "sixel" : "kitty");
    Caps caps;
    caps.pixels = mode;
    Renderer r(caps);
    r.resize(80, 24, 8, 16);
    std::string out;
    r.frame(figure, out);
    EXPECT_TRUE(r.showing_pixels());
    EXPECT_NE(out.find(mode == PixelMode::sixel ? "\x1bP" : "\x1b_G"), std::string::npos);
    out.clear();
    r.frame(menu, out);
    EXPECT_FALSE(r.showing_pixels());
    EXPECT_NE(out.find("Fractal :"), std::string::npos);
  }
  // The shrunk image keeps every lit pixel: as many lit pixels as max_pool gives, none lost to
  // a blend with the background.
  const PixelLayout pl = fit_pixels(80, 24, 8, 16);
  ASSERT_LT(pl.pic_w, pc::Frame::kWidth);
  const IndexImage img = pixel_image(figure, pl);
  std::vector<std::uint8_t> pooled(static_cast<std::size_t>(pl.pic_w) * pl.pic_h);
  max_pool(figure.pixels.data(), pc::Frame::kWidth, pc::Frame::kHeight, pooled.data(), pl.pic_w,
           pl.pic_h, lit_ranks(figure.colors));
  const auto lit = [](const std::vector<std::uint8_t>& px) {
    return std::count_if(px.begin(), px.end(), [](std::uint8_t v) { return v != 0; });
  };
  EXPECT_GT(lit(pooled), 1000);
  EXPECT_EQ(lit(img.px), lit(pooled));
}

}  // namespace

namespace status {

pc::Stepping stepping(bool figure, bool paused, bool stepped, std::uint64_t step,
                      std::uint64_t total) {
  pc::Stepping s;
  s.figure = figure;
  s.paused = paused;
  s.stepped = stepped;
  s.step = step;
  s.total = total;
  return s;
}

// What the terminal says: the stepping as pc::step_status words it, the speed once its key was
// pressed; nothing before a control is used.
TEST(TerminalStatus, TheSteppingAndOnceItsKeyWasPressedTheSpeed) {
  struct Case {
    pc::Stepping s;
    pc::Speed speed;
    bool name_speed;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{}, pc::Speed::slow, false, ""},
      {stepping(true, false, false, 10, 0), pc::Speed::slow, false, ""},
      {stepping(true, true, true, 1234, 4096), pc::Speed::slow, false,
       "step 1,234 of 4,096 \u00b7 paused"},
      {stepping(true, false, true, 7, 12), pc::Speed::instant, false, "step 7 of 12"},
      {stepping(false, true, false, 0, 0), pc::Speed::vintage, false, "paused"},
      {{}, pc::Speed::vintage, true, "vintage"},
      {stepping(true, true, true, 0, 257), pc::Speed::slow, true,
       "step 0 of 257 \u00b7 paused \u00b7 slow"},
      {stepping(true, false, false, 3, 0), pc::Speed::instant, true, "instant"},
  };
  for (const Case& c : cases) {
    pc::Frame f;
    f.stepping = c.s;
    f.speed = c.speed;
    EXPECT_EQ(status_text(f, c.name_speed), c.text) << c.text;
  }
}

// The row's cells: the text from its column on in the given colours, cut at the edge; in an
// ASCII terminal the middle dot is a hyphen.
TEST(TerminalStatus, TheRowHoldsTheTextCutAtTheEdge) {
  TermGrid g;
  g.cols = 12;
  g.rows = 3;
  g.cells.assign(36, {' ', 5, 6});
  put_status(g, "ab \u00b7 cdefghijk", 2, 2, 15, 0, true);
  put_status(g, "x\u00b7y", 9, 0, 15, 0, false);
  put_status(g, "", 0, 1, 15, 0, true);
  put_status(g, "zz", 0, 3, 15, 0, true);  // no such row
  auto row = [&](int y) {
    std::string s;
    for (int x = 0; x < g.cols; ++x) append_utf8(s, g.at(x, y).ch);
    return s;
  };
  EXPECT_EQ(row(0), "         x-y");
  EXPECT_EQ(row(1), std::string(12, ' '));
  EXPECT_EQ(row(2), "  ab \u00b7 cdefg");
  EXPECT_EQ(g.at(1, 2), (TermCell{' ', 5, 6})) << "left of the text: as it was";
  EXPECT_EQ(g.at(2, 2), (TermCell{'a', 15, 0}));
  EXPECT_EQ(g.at(4, 2), (TermCell{' ', 0, 0})) << "a blank of the text in paper";
  EXPECT_EQ(g.at(5, 2), (TermCell{0xb7, 15, 0}));
}

// The title: pushed before the first status, set for each new one, given back when there is
// nothing more to say; nothing for an unchanged one.
TEST(TerminalStatus, TheTitleIsPushedSetAndGivenBack) {
  struct Case {
    std::string want, shown;
    bool utf8;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"paused", "", true, "\x1b[22;2t\x1b]2;vortaniq - paused\x1b\\"},
      {"step 2 of 9 \u00b7 paused", "paused", true,
       "\x1b]2;vortaniq - step 2 of 9 \u00b7 paused\x1b\\"},
      {"step 2 of 9 \u00b7 paused", "paused", false,
       "\x1b]2;vortaniq - step 2 of 9 - paused\x1b\\"},
      {"", "step 2 of 9", true, "\x1b]2;vortaniq\x1b\\\x1b[23;2t"},
      {"slow", "slow", true, ""},
      {"", "", true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(title_bytes(c.want, c.shown, c.utf8), c.bytes) << c.want << " after " << c.shown;
  EXPECT_EQ(std::string(kTitleRestore), title_bytes("", "paused", true));
}

// The renderer's bytes with a status: in the last row where the symbols leave it free (only
// the cells that change once it is there), else in the title; in the image's free bottom row
// without sending the image again. With no status the bytes are those of a renderer that never
// had one.
TEST(TerminalRenderer, TheStatusGoesBelowThePictureOrInTheTitle) {
  Gallery g;
  const pc::Frame koch = g.figure(17);
  const std::string sync_on = "\x1b[?2026h", sync_off = "\x1b[?2026l";
  auto bytes = [](Renderer& r, const pc::Frame& f, std::string_view status) {
    std::string out;
    r.frame(f, out, status);
    return out;
  };
  {
    // 100 x 40 cells: the picture takes 38 rows from row 2, the last row is free.
    const Caps caps = caps_of(ColorMode::truecolor);
    Renderer plain(caps), with(caps);
    plain.resize(100, 40, 8, 16);
    with.resize(100, 40, 8, 16);
    const std::string none = bytes(plain, koch, "");
    EXPECT_EQ(bytes(with, koch, ""), none);
    const std::string first = bytes(with, koch, "step 1 of 3 \u00b7 paused");
    EXPECT_NE(first.find("\x1b[40;1H\x1b[38;2;194;194;194;48;2;0;0;0mstep"), std::string::npos)
        << "the status at the start of the last row, in the text's colours";
    EXPECT_EQ(first.find("\x1b]"), std::string::npos) << "no title";
    EXPECT_EQ(bytes(with, koch, "step 1 of 3 \u00b7 paused"), "");
    EXPECT_EQ(bytes(with, koch, "step 2 of 3 \u00b7 paused"),
              sync_on + "\x1b[?25l\x1b[40;6H\x1b[38;2;194;194;194;48;2;0;0;0m2" + sync_off);
    const std::string cleared = bytes(with, koch, "");
    EXPECT_NE(cleared.find("\x1b[40;1H"), std::string::npos);
    EXPECT_EQ(cleared.find("step"), std::string::npos);
    EXPECT_EQ(bytes(with, koch, ""), "");
    EXPECT_FALSE(with.holds_title());
  }
  {
    // 80 x 24: the picture takes every row, so the status goes in the title.
    const Caps caps = caps_of(ColorMode::indexed16);
    Renderer plain(caps), with(caps);
    plain.resize(80, 24, 8, 16);
    with.resize(80, 24, 8, 16);
    const std::string none = bytes(plain, koch, "");
    EXPECT_EQ(bytes(with, koch, "paused"),
              sync_on + "\x1b[22;2t\x1b]2;vortaniq - paused\x1b\\" + none.substr(sync_on.size()));
    EXPECT_TRUE(with.holds_title());
    EXPECT_EQ(bytes(with, koch, "paused"), "");
    EXPECT_EQ(bytes(with, koch, "step 3 of 8"),
              sync_on + "\x1b]2;vortaniq - step 3 of 8\x1b\\" + sync_off);
    EXPECT_EQ(bytes(with, koch, ""), sync_on + kTitleRestore + sync_off);
    EXPECT_FALSE(with.holds_title());
    // Given back by the terminal meanwhile (a suspension): pushed anew.
    bytes(with, koch, "paused");
    with.title_restored();
    EXPECT_FALSE(with.holds_title());
    EXPECT_NE(bytes(with, koch, "step 1 of 8").find("\x1b[22;2t"), std::string::npos);
    // Made larger, the terminal has a free row: the title is given back, the row says it.
    with.resize(100, 40, 8, 16);
    const std::string larger = bytes(with, koch, "step 1 of 8");
    EXPECT_NE(larger.find(kTitleRestore), std::string::npos);
    EXPECT_NE(larger.find("step 1 of 8"), std::string::npos);
    EXPECT_FALSE(with.holds_title());
  }
  {
    // An ASCII terminal: a hyphen for the middle dot.
    Caps caps = caps_of(ColorMode::indexed16, SymbolSet::ascii);
    caps.utf8 = false;
    Renderer r(caps);
    r.resize(100, 40, 8, 16);
    EXPECT_NE(bytes(r, koch, "step 1 of 3 \u00b7 paused").find("step 1 of 3 - paused"),
              std::string::npos);
  }
  for (const PixelMode mode : {PixelMode::sixel, PixelMode::kitty}) {
    // 100 x 40 cells of 8 x 16: the image at 1x from row 4 to 33, the bottom row free.
    Caps caps;
    caps.pixels = mode;
    Renderer plain(caps), with(caps);
    plain.resize(100, 40, 8, 16);
    with.resize(100, 40, 8, 16);
    const std::string none = bytes(plain, koch, "");
    ASSERT_TRUE(plain.showing_pixels());
    EXPECT_EQ(bytes(with, koch, ""), none);
    const std::string image_start = mode == PixelMode::sixel ? "\x1bP" : "\x1b_G";
    const std::string status = bytes(with, koch, "step 1 of 3 \u00b7 paused");
    EXPECT_NE(status.find("\x1b[40;11H\x1b[39;49mstep"), std::string::npos)
        << "below the image's left edge, in the terminal's colours";
    EXPECT_EQ(status.find(image_start), std::string::npos) << "the image is not sent again";
    const std::string next = bytes(with, koch, "step 2 of 3 \u00b7 paused");
    EXPECT_NE(next.find("\x1b[40;16H\x1b[39;49m2"), std::string::npos);
    EXPECT_LT(next.size(), 40u);
    EXPECT_EQ(next.find("\x1b]"), std::string::npos) << "no title";
    EXPECT_FALSE(with.holds_title());
  }
}

// Without colours: lit dots are lit cells in the terminal's own colours, and the bytes select
// no colour at all.
TEST(TerminalSymbols, WithoutColoursLitDotsAreCellsAndNoColourIsWritten) {
  Gallery g;
  putpixel(5, 3, 10);
  putpixel(100, 196, 6);   // cell (12, 12) in half blocks: upper half
  putpixel(100, 204, 10);  // lower half, of another colour
  const pc::Frame s = g.frame(false);
  const TermGrid half =
      compose_symbols(s, 80, 30, 0.5, caps_of(ColorMode::none, SymbolSet::half_blocks));
  EXPECT_EQ(half.at(12, 12), (TermCell{0x2588, kDefaultInk, kDefaultInk})) << "both dots lit";
  EXPECT_EQ(half.at(0, 0), (TermCell{0x2580, kDefaultInk, kDefaultInk}));
  const TermGrid dots = compose_symbols(s, 80, 30, 0.5, caps_of(ColorMode::none));
  EXPECT_EQ(dots.at(0, 0), (TermCell{0x2808, kDefaultInk, kDefaultInk}));
  // Each grid with a character it must hold: the full block, the braille dot.
  for (const auto& [grid, lit] :
       {std::pair{&half, "\xe2\x96\x88"}, std::pair{&dots, "\xe2\xa0\x88"}}) {
    const std::string bytes = grid_bytes(*grid, TermGrid{}, ColorMode::none);
    EXPECT_NE(bytes.find(lit), std::string::npos) << "the lit cell is written";
    EXPECT_EQ(sgr_params(bytes), std::vector<std::vector<int>>{}) << "no colour is selected";
  }
}

}  // namespace status

// The explanation panel in the terminal: where it goes (beside the picture or in its place),
// its text wrapped to its column with the marked line in reverse video and in view, ASCII
// where the terminal takes no UTF-8, and the bytes that show it: only the cells that change,
// the image left alone beside it, and without a panel what the terminal always got.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/terminal/layout.h"
#include "display/terminal/panel.h"
#include "display/terminal/render.h"
#include "display/terminal/symbols.h"
#include "display/terminal/utf8.h"
#include "drawing/grafica.h"
#include "figures/figures.h"
#include "figures/texts.h"
#include "pc/graphics.h"
#include "session.h"

namespace {

using namespace display::term;

// A small terminal: applies what the renderer writes (cursor moves, SGR, UTF-8 text; every
// other sequence and string skipped) to a grid of cells, as a terminal keeps its screen.
struct Terminal {
  TermGrid g;
  Ink fg = kDefaultInk, bg = kDefaultInk;
  std::uint8_t style = 0;
  int x = 0, y = 0;

  Terminal(int cols, int rows) : g(blank_grid(cols, rows, {' ', kDefaultInk, kDefaultInk})) {}

  void sgr(const std::vector<int>& p, ColorMode mode) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      const int v = p[i];
      if (v == 0) {
        fg = bg = kDefaultInk;
        style = 0;
      } else if (v == 1 || v == 22) {
        style = v == 1 ? style | kBold : style & ~kBold;
      } else if (v == 7 || v == 27) {
        style = v == 7 ? style | kReverse : style & ~kReverse;
      } else if ((v == 38 || v == 48) && i + 1 < p.size()) {
        Ink& ink = v == 38 ? fg : bg;
        if (p[i + 1] == 5) {
          ink = p[i + 2];
          i += 2;
        } else {
          ink = p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4];
          i += 4;
        }
      } else if (v == 39 || v == 49) {
        (v == 39 ? fg : bg) = kDefaultInk;
      } else if (mode == ColorMode::indexed16) {
        if (v >= 30 && v <= 37) fg = v - 30;
        if (v >= 90 && v <= 97) fg = v - 82;
        if (v >= 40 && v <= 47) bg = v - 40;
        if (v >= 100 && v <= 107) bg = v - 92;
      }
    }
  }

  void apply(std::string_view bytes, ColorMode mode) {
    const std::vector<std::uint32_t> cps = printable(bytes, true);
    for (std::size_t i = 0; i < cps.size(); ++i) {
      const std::uint32_t c = cps[i];
      if (c == 0x1b && i + 1 < cps.size() && cps[i + 1] == '[') {
        std::vector<int> params(1, 0);
        std::size_t j = i + 2;
        for (; j < cps.size() && !(cps[j] >= 0x40 && cps[j] <= 0x7e); ++j) {
          if (cps[j] == ';') params.push_back(0);
          if (cps[j] >= '0' && cps[j] <= '9')
            params.back() = params.back() * 10 + static_cast<int>(cps[j] - '0');
        }
        if (j < cps.size() && cps[j] == 'H') {
          y = params[0] - 1;
          x = params.size() > 1 ? params[1] - 1 : 0;
        } else if (j < cps.size() && cps[j] == 'm') {
          sgr(params, mode);
        }
        i = j;
      } else if (c == 0x1b && i + 1 < cps.size() &&
                 std::string_view("]P_").find(static_cast<char>(cps[i + 1])) !=
                     std::string_view::npos) {
        // A string, to ST (ESC \).
        while (i + 1 < cps.size() && !(cps[i] == 0x1b && cps[i + 1] == '\\')) ++i;
        ++i;
      } else if (c >= ' ' && c != 0x7f) {
        if (x >= 0 && x < g.cols && y >= 0 && y < g.rows)
          g.cells[static_cast<std::size_t>(y) * g.cols + x] = {c, fg, bg, style};
        ++x;
      }
    }
  }

  // The terminal's cells as a renderer's grid says them: the same text, colours and styles,
  // a blank's foreground and bold being whatever.
  bool shows(const TermGrid& want) const {
    for (std::size_t i = 0; i < want.cells.size(); ++i) {
      const TermCell &w = want.cells[i], &h = g.cells[i];
      const bool blank = w.ch == ' ' && !(w.style & kReverse);
      if (w.ch != h.ch || w.bg != h.bg || (!blank && (w.fg != h.fg || w.style != h.style)) ||
          (w.style & kReverse) != (h.style & kReverse))
        return false;
    }
    return true;
  }
};

// Row y of the grid from column x0 on, as UTF-8, its trailing blanks left out.
std::string text_at(const TermGrid& g, int y, int x0 = 0, int cols = -1) {
  std::string s;
  const int end = cols < 0 ? g.cols : std::min(g.cols, x0 + cols);
  for (int x = x0; x < end; ++x) append_utf8(s, g.at(x, y).ch);
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// A figure's panel of two paragraphs (a name in backticks, symbols), seven source lines (a
// tab, two too long for 20 columns) with the sixth marked, and two state lines.
explain::Panel tiny_panel(int marked = 5) {
  explain::Panel p;
  p.heading = "7 \u00b7 Tiny Curve";
  p.paragraphs = {"A tiny curve of `n` steps, drawn left to right.",
                  "Then it stops: 3\u00b2 \u00d7 \u03c0."};
  p.source = {{1, "// Tiny."},
              {2, "void tiny() {"},
              {3, "\tint n;"},
              {4, "  f_line(0, 0, 0, 0);"},
              {5, "  for (n = 0; n < 9; n++)"},
              {6, "    f_lineto(n, n);"},
              {7, "}"}};
  p.marked = marked;
  p.state = {"step 5 of 9", "f_lineto(4, 4) \u2192 pixel (3, 7)"};
  return p;
}

// The box's rows as text.
std::vector<std::string> box_rows(const TermGrid& g, int left, int top, int cols, int rows) {
  std::vector<std::string> out;
  for (int y = top; y < top + rows; ++y) out.push_back(text_at(g, y, left, cols));
  return out;
}

TEST(TerminalPanel, BesideThePictureWhenItKeepsItsFullSizeElseInItsPlace) {
  struct Case {
    int cols, rows, natural, least;
    PanelLayout want;
  };
  const std::vector<Case> cases = {
      // 160 x 48 in symbols: the picture's 128 columns give way to 119, the panel has 40.
      {160, 48, 128, 80, {true, 119, 120, 40, 47}},
      // A wide terminal: the picture keeps its size, the panel takes the rest.
      {250, 60, 160, 80, {true, 160, 161, 89, 59}},
      // The least: 80 columns of symbols, one blank, 40 of panel.
      {121, 40, 106, 80, {true, 80, 81, 40, 39}},
      {120, 40, 106, 80, {false, 0, 0, 120, 39}},
      {80, 24, 80, 80, {false, 0, 0, 80, 23}},
      // An image at 1x of 64 columns (cells 10 pixels wide).
      {110, 40, 64, 64, {true, 64, 65, 45, 39}},
      {104, 40, 64, 64, {false, 0, 0, 104, 39}},
      {1, 1, 1, 80, {false, 0, 0, 1, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fit_panel(c.cols, c.rows, c.natural, c.least), c.want)
        << c.cols << " x " << c.rows << ", natural " << c.natural;
}

// Everything fits: the heading, the paragraphs wrapped at blanks, the source cut at the edge,
// the state with its continuation indented; the rows below blank.
TEST(TerminalPanel, TheTextWrappedToTheColumnWithTheMarkedLineInReverse) {
  struct Case {
    bool utf8;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {true,
       {"7 \u00b7 Tiny Curve",
        "",
        "A tiny curve of n",
        "steps, drawn left to",
        "right.",
        "",
        "Then it stops: 3\u00b2 \u00d7",
        "\u03c0.",
        "",
        "// Tiny.",
        "void tiny() {",
        "        int n;",
        "  f_line(0, 0, 0, 0\u2026",
        "  for (n = 0; n < 9\u2026",
        "    f_lineto(n, n);",
        "}",
        "",
        "step 5 of 9",
        "f_lineto(4, 4) \u2192",
        "  pixel (3, 7)",
        "",
        ""}},
      {false,
       {"7 - Tiny Curve",
        "",
        "A tiny curve of n",
        "steps, drawn left to",
        "right.",
        "",
        "Then it stops: 3^2 x",
        "pi.",
        "",
        "// Tiny.",
        "void tiny() {",
        "        int n;",
        "  f_line(0, 0, 0, 0>",
        "  for (n = 0; n < 9>",
        "    f_lineto(n, n);",
        "}",
        "",
        "step 5 of 9",
        "f_lineto(4, 4) ->",
        "  pixel (3, 7)",
        "",
        ""}},
  };
  for (const Case& c : cases) {
    // A box of 20 x 22 at (3, 1) in a grid of other cells, which stay as they are.
    TermGrid g = blank_grid(26, 24, {'#', 4, 5});
    put_panel(g, tiny_panel(), 3, 1, 20, 22, 15, 0, c.utf8);
    EXPECT_EQ(box_rows(g, 3, 1, 20, 22), c.rows) << "utf8 " << c.utf8;
    EXPECT_EQ(text_at(g, 0), std::string(26, '#'));
    EXPECT_EQ(text_at(g, 23), std::string(26, '#'));
    for (int y = 1; y < 23; ++y) {
      EXPECT_EQ(g.at(2, y), (TermCell{'#', 4, 5})) << y;
      EXPECT_EQ(g.at(23, y), (TermCell{'#', 4, 5})) << y;
    }
    // The heading and the name in bold, the marked line reversed to the box's edge.
    EXPECT_EQ(g.at(3, 1), (TermCell{'7', 15, 0, kBold}));
    EXPECT_EQ(g.at(3 + 16, 3), (TermCell{'n', 15, 0, kBold}));
    EXPECT_EQ(g.at(3 + 15, 3), (TermCell{' ', 0, 0, 0})) << "a blank in paper, plain";
    EXPECT_EQ(g.at(3 + 2, 3), (TermCell{'t', 15, 0, 0}));
    for (int x = 3; x < 23; ++x) {
      EXPECT_EQ(g.at(x, 15).style, kReverse) << x;
      EXPECT_EQ(g.at(x, 15).fg, 15) << "its blanks show the ink";
      EXPECT_EQ(g.at(x, 14).style, 0) << x;
    }
  }
}

// Too few rows: the heading and the state keep theirs, the source gets half of the rest as a
// window around the marked line (its top before the first call), and the explanation what is
// left, cut with a mark.
TEST(TerminalPanel, WhatDoesNotFitGivesWayAndTheMarkedLineStaysInView) {
  struct Case {
    int marked, rows;
    std::vector<std::string> want;
    int reversed;  // the reversed row, -1 for none
  };
  const std::string heading = "7 \u00b7 Tiny Curve";
  const std::vector<std::string> state = {"", "step 5 of 9", "f_lineto(4, 4) \u2192",
                                          "  pixel (3, 7)"};
  const std::vector<std::string> cut_text = {"", "A tiny curve of n", "steps, drawn left to",
                                             "right.\u2026", ""};
  auto rows = [&](std::vector<std::string> text, std::vector<std::string> source) {
    text.insert(text.begin(), heading);
    text.insert(text.end(), source.begin(), source.end());
    text.insert(text.end(), state.begin(), state.end());
    return text;
  };
  const std::vector<Case> cases = {
      {5, 12, rows(cut_text, {"  for (n = 0; n < 9\u2026", "    f_lineto(n, n);"}), 7},
      {-1, 12, rows(cut_text, {"// Tiny.", "void tiny() {"}), -1},
      {2, 12, rows(cut_text, {"void tiny() {", "        int n;"}), 7},
      // The last line marked: the window ends with the source.
      {6, 12, rows(cut_text, {"    f_lineto(n, n);", "}"}), 7},
      // Nine rows to share: four for the source, five for the explanation, whose second
      // paragraph is cut.
      {5, 16,
       rows({"", "A tiny curve of n", "steps, drawn left to", "right.", "",
             "Then it stops: 3\u00b2 \u00d7\u2026", ""},
            {"  f_line(0, 0, 0, 0\u2026", "  for (n = 0; n < 9\u2026", "    f_lineto(n, n);", "}"}),
       10},
  };
  for (const Case& c : cases) {
    TermGrid g = blank_grid(20, c.rows, {'#', 4, 5});
    put_panel(g, tiny_panel(c.marked), 0, 0, 20, c.rows, 15, 0, true);
    EXPECT_EQ(box_rows(g, 0, 0, 20, c.rows), c.want) << "marked " << c.marked;
    for (int y = 0; y < c.rows; ++y)
      EXPECT_EQ(g.at(19, y).style == kReverse, y == c.reversed) << "marked " << c.marked;
  }
}

// At the menu: each key in bold, what it does beside it in a column of its own.
TEST(TerminalPanel, AtTheMenuTheKeys) {
  explain::Panel p;
  p.heading = "Keys";
  p.keys = {{"0 Enter", "ends the gallery"},
            {"F1", "this panel"},
            {"Shift+F8", "to the end of the figure, with the beep"}};
  TermGrid g = blank_grid(30, 9, {'#', 4, 5});
  put_panel(g, p, 0, 0, 30, 9, 15, 0, true);
  EXPECT_EQ(box_rows(g, 0, 0, 30, 9),
            (std::vector<std::string>{"Keys", "", "0 Enter   ends the gallery",
                                      "F1        this panel", "Shift+F8  to the end of the",
                                      "          figure, with the", "          beep", "", ""}));
  EXPECT_EQ(g.at(0, 4).style, kBold);
  EXPECT_EQ(g.at(7, 4).style, kBold);
  EXPECT_EQ(g.at(10, 4).style, 0);
  EXPECT_EQ(g.at(0, 0).style, kBold);
}

// Every symbol the explanations may use has its ASCII, and every figure's explanation is
// ASCII in a terminal without UTF-8.
TEST(TerminalPanel, EveryExplanationSymbolHasItsAscii) {
  for (const std::uint32_t cp : printable(figures::kExplanationSymbols, true)) {
    EXPECT_NE(ascii_for(cp), "?") << "U+" << std::hex << cp;
    for (const char c : ascii_for(cp)) EXPECT_TRUE(c > ' ' && c < 0x7f) << std::hex << cp;
  }
  EXPECT_EQ(ascii_for(0x2603), "?");
  const std::vector<std::uint32_t> mixed = printable("a\u00b7b \xff \u2603", false);
  EXPECT_EQ(mixed, (std::vector<std::uint32_t>{'a', '-', 'b', ' ', '?', ' ', '?'}));
  for (const figures::Figure& f : figures::all())
    for (const std::uint32_t cp : printable(figures::explanation(f), false))
      EXPECT_LT(cp, 0x80u) << f.routine;
}

// Styles on byte strings: bold and reverse set and cleared in the SGR that sets the colours,
// a reversed blank with its ink, and all off again where the bytes end.
TEST(TerminalPanel, BoldAndReverseVideoInTheBytes) {
  TermGrid want = blank_grid(4, 1, {' ', 2, 3});
  want.cells = {{'a', 1, 3, kBold}, {' ', 1, 3, kReverse}, {'b', 1, 3, kReverse}, {' ', 2, 3}};
  EXPECT_EQ(grid_bytes(want, {}, ColorMode::indexed240),
            "\x1b[?25l\x1b[1;1H\x1b[1;38;5;1;48;5;3ma\x1b[22;7m b\x1b[27m ");
  TermGrid shown = want;
  shown.cells[3] = {'c', 1, 3, kBold};
  EXPECT_EQ(grid_bytes(want, shown, ColorMode::indexed240),
            "\x1b[?25l\x1b[1;4H\x1b[38;5;2;48;5;3m ");
  EXPECT_EQ(grid_bytes(shown, want, ColorMode::indexed240),
            "\x1b[?25l\x1b[1;4H\x1b[1;38;5;1;48;5;3mc\x1b[22m");
}

// A machine with graphics open under the standard palette.
struct Screens {
  test::Session s;
  Screens() {
    s.open();
    grafica_palette(0, 0);
  }
  pc::Frame figure(int number) {
    clearviewport();
    figures::find(number)->draw();
    return s.frame();
  }
};

Caps caps_for(PixelMode pixels, ColorMode colors = ColorMode::truecolor) {
  Caps c;
  c.pixels = pixels;
  c.colors = colors;
  return c;
}

std::string bytes(Renderer& r, const pc::Frame& f, std::string_view status = {},
                  const explain::Panel* panel = nullptr) {
  std::string out;
  r.frame(f, out, status, panel);
  return out;
}

// In symbols at 160 x 48, the panel a column of 40 beside a picture of 119 columns; its
// changes write few bytes; the terminal ends up showing what a renderer draws at once.
TEST(TerminalPanelRenderer, BesideTheSymbolsOnlyChangedCells) {
  Screens sc;
  const pc::Frame koch = sc.figure(17);
  const Caps caps = caps_for(PixelMode::symbols);
  Renderer r(caps);
  r.resize(160, 48, 0, 0);
  Terminal t(160, 48);
  t.apply(bytes(r, koch), caps.colors);
  const explain::Panel p = tiny_panel(), moved = tiny_panel(4);
  t.apply(bytes(r, koch, "step 5 of 9", &p), caps.colors);
  // The picture as compose_symbols draws it in 119 columns, the panel from column 120.
  const TermGrid picture = compose_symbols(koch, 119, 48, 0.5, caps);
  for (int y = 0; y < 47; ++y) ASSERT_EQ(text_at(t.g, y, 0, 119), text_at(picture, y)) << y;
  EXPECT_EQ(text_at(t.g, 0, 120), "7 \u00b7 Tiny Curve");
  EXPECT_EQ(text_at(t.g, 2, 120), "A tiny curve of n steps, drawn left to");
  EXPECT_EQ(text_at(t.g, 0, 119, 1), "");
  EXPECT_EQ(text_at(t.g, 47), "step 5 of 9") << "the status below the picture";
  EXPECT_EQ(t.g.at(120, 0).fg, 0xc2c2c2) << "in the text's colours";
  // The marked line one up: two rows of the panel change.
  const std::string step = bytes(r, koch, "step 5 of 9", &moved);
  EXPECT_LT(step.size(), 500u);
  EXPECT_NE(step.find("\x1b[12;121H\x1b[7;"), std::string::npos) << "the new marked row";
  EXPECT_NE(step.find("\x1b[13;121H\x1b[27m"), std::string::npos) << "the old one";
  t.apply(step, caps.colors);
  Renderer once(caps);
  once.resize(160, 48, 0, 0);
  Terminal fresh(160, 48);
  fresh.apply(bytes(once, koch, "step 5 of 9", &moved), caps.colors);
  EXPECT_TRUE(t.shows(fresh.g));
  EXPECT_EQ(bytes(r, koch, "step 5 of 9", &moved), "") << "nothing changed";
  // Hidden again: the terminal as a renderer that never had a panel leaves it.
  t.apply(bytes(r, koch), caps.colors);
  Renderer plain(caps);
  plain.resize(160, 48, 0, 0);
  Terminal never(160, 48);
  never.apply(bytes(plain, koch), caps.colors);
  EXPECT_TRUE(t.shows(never.g));
  const pc::Frame mira = sc.figure(26);
  EXPECT_EQ(bytes(r, mira), bytes(plain, mira)) << "both renderers hold the same cells";
}

// At 80 x 24 the panel takes the picture's place, the status the last row; hidden, the
// picture comes back as it was.
TEST(TerminalPanelRenderer, InThePicturesPlaceOnASmallTerminal) {
  Screens sc;
  const pc::Frame koch = sc.figure(17);
  const Caps caps = caps_for(PixelMode::symbols, ColorMode::indexed16);
  Renderer r(caps), plain(caps);
  r.resize(80, 24, 0, 0);
  plain.resize(80, 24, 0, 0);
  Terminal t(80, 24), never(80, 24);
  const std::string before = bytes(r, koch);
  t.apply(before, caps.colors);
  never.apply(bytes(plain, koch), caps.colors);
  const explain::Panel p = tiny_panel();
  t.apply(bytes(r, koch, "paused", &p), caps.colors);
  EXPECT_FALSE(r.holds_title()) << "the status has the last row";
  EXPECT_EQ(text_at(t.g, 0), "7 \u00b7 Tiny Curve");
  EXPECT_EQ(text_at(t.g, 2), "A tiny curve of n steps, drawn left to right.");
  EXPECT_EQ(text_at(t.g, 23), "paused");
  int lit = 0;
  for (const TermCell& c : t.g.cells) lit += c.ch >= 0x2800 && c.ch < 0x2900;
  EXPECT_EQ(lit, 0) << "no dot of the picture is left";
  t.apply(bytes(r, koch), caps.colors);
  EXPECT_TRUE(t.shows(never.g));
}

// Pixel modes: the panel is cells beside the image; a change of the panel writes cells and
// never the image; showing or hiding it moves the image, which goes out again where it is.
// Where there is no room, the panel takes the image's place and the image is taken away.
TEST(TerminalPanelRenderer, BesideAnImageTheImageStays) {
  Screens sc;
  const pc::Frame koch = sc.figure(17);
  for (const PixelMode mode : {PixelMode::sixel, PixelMode::kitty}) {
    const Caps caps = caps_for(mode);
    const std::string image = mode == PixelMode::sixel ? "\x1bP" : "\x1b_Ga=T";
    Renderer r(caps);
    r.resize(160, 48, 8, 16);
    Terminal t(160, 48);
    t.apply(bytes(r, koch), caps.colors);
    const explain::Panel p = tiny_panel(), moved = tiny_panel(4);
    const std::string shown = bytes(r, koch, "", &p);
    ASSERT_TRUE(r.showing_pixels());
    // The 1x image of 80 columns at the left, the panel from column 81.
    EXPECT_NE(shown.find("\x1b[9;1H" + image), std::string::npos) << "the image moved left";
    t.apply(shown, caps.colors);
    EXPECT_EQ(text_at(t.g, 0, 81), "7 \u00b7 Tiny Curve");
    EXPECT_EQ(t.g.at(81, 0).fg, kDefaultInk) << "in the terminal's colours";
    const std::string step = bytes(r, koch, "", &moved);
    EXPECT_EQ(step.find("\x1bP"), std::string::npos);
    EXPECT_EQ(step.find("\x1b_G"), std::string::npos);
    EXPECT_LT(step.size(), 500u);
    EXPECT_EQ(bytes(r, koch, "", &moved), "");
    const std::string hidden = bytes(r, koch);
    EXPECT_NE(hidden.find("\x1b[9;41H" + image), std::string::npos) << "centred again";
    t.apply(hidden, caps.colors);
    for (int y = 0; y < 48; ++y) EXPECT_EQ(text_at(t.g, y), "") << y;
    // 100 x 40: the panel instead of the image.
    r.resize(100, 40, 8, 16);
    bytes(r, koch);
    const std::string instead = bytes(r, koch, "", &p);
    EXPECT_FALSE(r.showing_pixels());
    EXPECT_EQ(instead.find(image), std::string::npos);
    EXPECT_EQ(instead.find("a=d") != std::string::npos, mode == PixelMode::kitty);
    EXPECT_NE(instead.find("Tiny Curve"), std::string::npos);
    EXPECT_NE(bytes(r, koch).find(image), std::string::npos) << "the image back";
  }
}

}  // namespace

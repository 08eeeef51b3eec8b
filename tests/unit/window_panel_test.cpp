// The explanation panel in the window: how the panel's text is wrapped and laid out, how the
// source scrolls to its marked line, the panel as plain text for the test hook, and the panel
// drawn through SDL2_ttf on a software renderer. The panels are made by hand.
#ifdef VORTANIQ_HAVE_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "display/window/panel_layout.h"
#include "display/window/panel_view.h"

namespace {

namespace w = display::window;
using w::Face;

// Every character the same width in a face, different from face to face, and line heights
// that are not multiples of each other, so that a face mixed up shows.
class FixedMeasure final : public w::Measure {
 public:
  // By face: heading, body, key, mono.
  static constexpr int kAdvance[] = {9, 6, 7, 5};
  static constexpr int kLineHeight[] = {21, 15, 16, 13};
  int width(Face face, std::string_view utf8) const override {
    int n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n * kAdvance[static_cast<int>(face)];
  }
  int line_height(Face face) const override { return kLineHeight[static_cast<int>(face)]; }
};

const FixedMeasure kMeasure;

// --- wrapping ---

struct WrapCase {
  const char* name;
  const char* text;
  int width;  // body: 6 pixels a character
  std::vector<std::string> rows;
};

class Wrap : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrap, Rows) {
  const WrapCase c = GetParam();
  EXPECT_EQ(w::wrap(c.text, c.width, Face::body, kMeasure), c.rows) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Wrap,
    testing::Values(WrapCase{"nothing", "", 60, {}}, WrapCase{"spaces only", "  \n ", 60, {}},
                    WrapCase{"fits", "one two", 42, {"one two"}},
                    WrapCase{"one pixel short", "one two", 41, {"one", "two"}},
                    WrapCase{"greedy", "a bb ccc dddd e", 48, {"a bb ccc", "dddd e"}},
                    WrapCase{"newlines and runs of spaces", "a  b\nc\n\nd", 600, {"a b c d"}},
                    WrapCase{
                        "a long word broken", "ab cdefghij k", 24, {"ab", "cdef", "ghij", "k"}},
                    WrapCase{"characters, not bytes",
                             "\xCF\x80\xC3\x97\xCF\x80 x",
                             18,
                             {"\xCF\x80\xC3\x97\xCF\x80", "x"}},
                    WrapCase{"narrower than a character", "abc", 2, {"a", "b", "c"}}));

struct CodeCase {
  const char* name;
  const char* line;
  int cols;
  std::vector<std::string> rows;
};

class WrapCode : public testing::TestWithParam<CodeCase> {};

TEST_P(WrapCode, Rows) {
  const CodeCase c = GetParam();
  EXPECT_EQ(w::wrap_code(c.line, c.cols), c.rows) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WrapCode,
    testing::Values(
        CodeCase{"fits", "  f_lineto(x, y);", 20, {"  f_lineto(x, y);"}},
        CodeCase{"blank", "", 20, {""}},
        CodeCase{"a tab", "\tx = 1;\ty", 20, {"        x = 1;  y"}},
        CodeCase{
            "at the last space that fits", "  int t[p], m, n;", 12, {"  int t[p],", "      m, n;"}},
        CodeCase{"a space just past the row", "  abcdefgh ij", 10, {"  abcdefgh", "      ij"}},
        CodeCase{
            "no space: cut", "abcdefghijklmnopq", 8, {"abcdefgh", "    ijkl", "    mnop", "    q"}},
        CodeCase{"deep indent: continuations 4 in",
                 "          abc defgh ij",
                 14,
                 {"          abc", "    defgh ij"}},
        CodeCase{"the indent is no break", "      abcdefghij", 10, {"      abcd", "    efghij"}},
        CodeCase{"characters, not bytes",
                 "x \xE2\x86\x92 y \xE2\x86\x92 z",
                 8,
                 {"x \xE2\x86\x92 y \xE2\x86\x92", "    z"}}));

// --- scrolling ---

struct ScrollCase {
  const char* name;
  int prev_top, first, count, total, visible, margin;
  int top;
};

class ScrollTo : public testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollTo, Top) {
  const ScrollCase c = GetParam();
  EXPECT_EQ(w::scroll_to(c.prev_top, c.first, c.count, c.total, c.visible, c.margin), c.top)
      << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollTo,
    testing::Values(ScrollCase{"in view: stays", 10, 15, 1, 100, 20, 2, 10},
                    ScrollCase{"inside the margin at the top: centred", 10, 11, 1, 100, 20, 2, 1},
                    ScrollCase{"inside the margin at the bottom: centred", 10, 28, 1, 100, 20, 2,
                               18},
                    ScrollCase{"below the view: centred", 0, 60, 2, 100, 20, 2, 51},
                    ScrollCase{"near the end: the last rows", 0, 98, 1, 100, 20, 2, 80},
                    ScrollCase{"the first row, with no room above", 0, 0, 1, 100, 20, 2, 0},
                    ScrollCase{"the last row, with no room below", 80, 99, 1, 100, 20, 2, 80},
                    ScrollCase{"taller than the view: its start", 0, 40, 25, 100, 20, 2, 40},
                    ScrollCase{"nothing marked: stays", 33, 0, 0, 100, 20, 2, 33},
                    ScrollCase{"nothing marked, past the end", 95, 0, 0, 100, 20, 2, 80},
                    ScrollCase{"all in view", 5, 7, 1, 12, 20, 2, 0},
                    ScrollCase{"no room at all", 3, 7, 1, 12, 0, 2, 3}));

// --- the layout ---

// A routine of `lines` lines, "line 1" to "line N", with one long line (the fourth).
struct Routine {
  std::vector<std::string> texts;
  explain::Panel panel;
};

Routine routine(int lines) {
  Routine r;
  for (int i = 1; i <= lines; ++i)
    r.texts.push_back(i == 4 ? "  // a comment long enough to wrap once in the panel's source box, "
                               "and a little more than that to be sure"
                             : "  line " + std::to_string(i));
  for (int i = 0; i < lines; ++i) r.panel.source.push_back({i + 1, r.texts[i]});
  r.panel.heading = "17 \xC2\xB7 Koch Curve";
  return r;
}

// pad 12, gap 8 at 1x; heading 21, body 15, mono 13 pixels a line.
TEST(Layout, FigurePanelFromTopToBottom) {
  Routine r = routine(40);
  r.panel.paragraphs = {"The Koch curve: the edge of a snowflake.", "Its depth `p` is 4."};
  r.panel.state = {"step 12 of 257", "f_lineto(0.1235, 0.0412) \xE2\x86\x92 pixel (150, 236)"};
  r.panel.marked = 9;
  const w::Sheet s = w::lay_out(r.panel, kMeasure, 480, 480, 1);
  // Heading, then one row for each paragraph (456 pixels hold 76 characters).
  ASSERT_EQ(s.rows.size(), 3u);
  EXPECT_EQ(s.rows[0], (w::Row{Face::heading, w::Tone::heading, r.panel.heading, 12, 12}));
  EXPECT_EQ(s.rows[1], (w::Row{Face::body, w::Tone::text, std::string(r.panel.paragraphs[0]), 12,
                               12 + 21 + 8}));
  EXPECT_EQ(s.rows[2].y, 41 + 15 + 7);             // half a line between paragraphs
  EXPECT_EQ(s.rows[2].text, "Its depth p is 4.");  // the names without their backticks
  // The state lines at the bottom; the source box between.
  EXPECT_EQ(s.state_rows, 2);
  EXPECT_EQ(s.state_y, 480 - 12 - 2 * 13);
  EXPECT_EQ(s.source_box.y, 63 + 15 + 7 + 4);
  EXPECT_EQ(s.source_box.y + s.source_box.h, s.state_y - 8);
  EXPECT_EQ(s.visible_rows, s.source_box.h / 13);
  // 41 lines' rows: line 4 takes two (its box holds (456 - 4 - 15) / 5 = 87 columns).
  ASSERT_EQ(s.source.size(), 41u);
  EXPECT_EQ(s.source[3].number, "4");
  EXPECT_EQ(s.source[4].number, "");
  EXPECT_EQ(s.source[4].line, 3);
  EXPECT_EQ(s.source[5].number, "5");
  // The numbers right-aligned in a column of two digits, the text after it and a space.
  EXPECT_EQ(s.number_w, 10);
  EXPECT_EQ(s.text_x, s.number_x + 10 + 5);

  const w::View v = w::place(s, kMeasure, r.panel.marked, r.panel.state, 0);
  EXPECT_EQ(v.top, 0);
  // Line 10 (index 9) is the 11th row (line 4 wraps): its bar across the box.
  EXPECT_EQ(v.marked, (w::Rect{12, s.source_box.y + 10 * 13, 456, 13}));
  const auto row_at = [&](std::string_view text) -> const w::Row* {
    for (const w::Row& row : v.rows)
      if (row.text == text) return &row;
    return nullptr;
  };
  const w::Row* ten = row_at("  line 10");
  ASSERT_NE(ten, nullptr);
  EXPECT_EQ(ten->y, v.marked.y);
  EXPECT_EQ(ten->tone, w::Tone::source);
  // "9" and "10" end at the same column.
  const w::Row* n9 = row_at("9");
  const w::Row* n10 = row_at("10");
  ASSERT_TRUE(n9 && n10);
  EXPECT_EQ(n9->x + 5, n10->x + 10);
  const w::Row* step = row_at("step 12 of 257");
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->y, s.state_y);
  EXPECT_EQ(step->tone, w::Tone::state);
  EXPECT_EQ(step->face, Face::mono);
}

TEST(Layout, MarkedLineScrolledIntoView) {
  Routine r = routine(90);
  r.panel.state = {"step 1 of 2"};
  const w::Sheet s = w::lay_out(r.panel, kMeasure, 480, 480, 1);
  ASSERT_GT(s.visible_rows, 10);
  ASSERT_LT(s.visible_rows, 60);
  int top = 0;
  for (int marked : {2, 60, 61, 88, 5, -1}) {
    const w::View v = w::place(s, kMeasure, marked, r.panel.state, top);
    if (marked < 0) {
      EXPECT_EQ(v.top, top) << "nothing marked: the source stays";
      EXPECT_EQ(v.marked.w, 0);
      continue;
    }
    // The bar within the box, on the row of the marked line's text.
    EXPECT_GE(v.marked.y, s.source_box.y) << marked;
    EXPECT_LE(v.marked.y + v.marked.h, s.source_box.y + s.source_box.h) << marked;
    bool found = false;
    for (const w::Row& row : v.rows)
      found = found || (row.text == "  line " + std::to_string(marked + 1) && row.y == v.marked.y);
    EXPECT_TRUE(found) << "line " << marked + 1 << " is not on its bar";
    if (marked == 61) {
      EXPECT_EQ(v.top, top) << "the next line, in view: no scroll";
    }
    top = v.top;
  }
}

TEST(Layout, LongParagraphsLeaveTheSourceItsLeastRows) {
  Routine r = routine(30);
  std::string words;
  for (int i = 0; i < 400; ++i) words += "word ";
  r.panel.paragraphs = {words};
  r.panel.state = {"a", "b", "c", "d"};
  r.panel.marked = 0;
  const w::Sheet s = w::lay_out(r.panel, kMeasure, 480, 480, 1);
  // The rows the paragraphs leave, a line of them at most more than the least.
  EXPECT_GE(s.visible_rows, w::kMinSourceRows);
  EXPECT_LE(s.visible_rows, w::kMinSourceRows + 2);
  const w::Row& last = s.rows.back();
  EXPECT_EQ(last.tone, w::Tone::text);
  EXPECT_EQ(last.text.substr(last.text.size() - 3), "\xE2\x80\xA6") << last.text;
  EXPECT_LE(kMeasure.width(Face::body, last.text), 456);
  EXPECT_LE(last.y + 15, s.source_box.y);
}

TEST(Layout, WholeScalesMultiplyTheMargins) {
  Routine r = routine(10);
  r.panel.state = {"step 1 of 2"};
  for (int k = 1; k <= 3; ++k) {
    const w::Sheet s = w::lay_out(r.panel, kMeasure, 480 * k, 480 * k, k);
    EXPECT_EQ(s.rows[0].x, 12 * k);
    EXPECT_EQ(s.rows[0].y, 12 * k);
    EXPECT_EQ(s.state_y, 480 * k - 12 * k - 13);
    EXPECT_EQ(s.source_box.w, 480 * k - 24 * k);
  }
}

TEST(Layout, KeysAtTheMenu) {
  explain::Panel p;
  p.heading = "Keys";
  p.keys = {{"0 Enter", "end the gallery"},
            {"F1", "show or hide this panel, a long description that wraps"},
            {"F9", "speed"}};
  // 200 wide: the keys' column 7 characters of 7 pixels, then 16 pixels: "does" at 77.
  const w::Sheet s = w::lay_out(p, kMeasure, 200, 120, 1);
  EXPECT_TRUE(s.source.empty());
  // The F1 entry needs 4 rows of 16 pixels, down to 121 of 108: it and F9 are left out.
  const std::vector<w::Row> want = {
      {Face::heading, w::Tone::heading, "Keys", 12, 12},
      {Face::key, w::Tone::key, "0 Enter", 12, 41},
      {Face::body, w::Tone::text, "end the gallery", 77, 41},
  };
  EXPECT_EQ(s.rows, want);
  const w::Sheet tall = w::lay_out(p, kMeasure, 200, 400, 1);
  ASSERT_EQ(tall.rows.size(), 1u + 2u + 1u + 4u + 2u);
  EXPECT_EQ(tall.rows[3], (w::Row{Face::key, w::Tone::key, "F1", 12, 57}));
  EXPECT_EQ(tall.rows[4], (w::Row{Face::body, w::Tone::text, "show or hide this", 77, 57}));
  EXPECT_EQ(tall.rows[7], (w::Row{Face::body, w::Tone::text, "wraps", 77, 57 + 3 * 16}));
  EXPECT_EQ(tall.rows.back(), (w::Row{Face::body, w::Tone::text, "speed", 77, 57 + 4 * 16}));
  // No state at the menu, no bar.
  const w::View v = w::place(tall, kMeasure, -1, {}, 0);
  EXPECT_EQ(v.rows, tall.rows);
  EXPECT_EQ(v.marked.w, 0);
}

// --- the test hook's text ---

TEST(PanelText, EveryPart) {
  Routine r = routine(3);
  r.panel.paragraphs = {"First\nparagraph.", "Second."};
  r.panel.marked = 1;
  r.panel.state = {"step 2 of 3", "pen xto = 1, yto = 2"};
  EXPECT_EQ(w::panel_text(r.panel),
            "heading: 17 \xC2\xB7 Koch Curve\n"
            "paragraph: First paragraph.\n"
            "paragraph: Second.\n"
            "marked: 2: line 2\n"
            "state: step 2 of 3\n"
            "state: pen xto = 1, yto = 2\n");
  r.panel.marked = -1;
  r.panel.paragraphs.clear();
  r.panel.state.clear();
  EXPECT_EQ(w::panel_text(r.panel), "heading: 17 \xC2\xB7 Koch Curve\nmarked: none\n");
  explain::Panel menu;
  menu.heading = "Keys";
  menu.keys = {{"F1", "show or hide this panel"}};
  EXPECT_EQ(w::panel_text(menu), "heading: Keys\nkey: F1: show or hide this panel\n");
}

// --- drawn through SDL2_ttf ---

// A software renderer on a surface of its own: no video subsystem, no window.
class Drawn : public testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 600, 500, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  std::uint32_t at(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFFu;
  }
  // Pixels in a rectangle that are neither of two colours: text drawn there.
  int others(w::Rect r, std::uint32_t a, std::uint32_t b) const {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) n += at(x, y) != a && at(x, y) != b;
    return n;
  }
  // Thirty lines of source with the eighth marked, and one state line.
  static Routine marked(std::string state) {
    Routine r = routine(30);
    r.panel.marked = 7;
    r.panel.state = {std::move(state)};
    return r;
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

constexpr std::uint32_t kSlate = 0x1b1f2a, kBox = 0x141720, kBar = 0x2e4a78;

TEST_F(Drawn, TextOnTheSlateAndTheMarkedBar) {
  w::PanelView view(renderer_);
  ASSERT_TRUE(view.ok()) << "the embedded fonts do not open";
  Routine r = marked("step 12 of 257");
  r.panel.paragraphs = {"The Koch curve: the edge of a snowflake."};
  const w::Rect area{100, 10, 480, 480};
  EXPECT_TRUE(view.update(r.panel, area, 1));
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  view.draw();
  // Left of the panel stays black; the panel's corner is slate.
  EXPECT_EQ(at(99, 200), 0u);
  EXPECT_EQ(at(101, 11), kSlate);
  EXPECT_EQ(at(579, 489), kSlate);
  // The bar, with the marked line's text on it.
  const w::Rect bar = view.view().marked;
  ASSERT_GT(bar.w, 0);
  EXPECT_EQ(at(area.x + bar.x + bar.w - 2, area.y + bar.y + 1), kBar);
  EXPECT_GT(others({area.x + bar.x, area.y + bar.y, bar.w, bar.h}, kSlate, kBar), 20);
  // The heading's row has text; a row's height below the state line has none.
  const w::Row& heading = view.view().rows.front();
  EXPECT_GT(others({area.x + heading.x, area.y + heading.y, 200, 16}, kSlate, kBar), 50);
  EXPECT_EQ(others({area.x, area.y + 470, 480, 10}, kSlate, kBar), 0);
}

// Composed again in parts: the bar moves with the marked line, and new state lines replace
// the old ones.
TEST_F(Drawn, TheBarAndTheStateMove) {
  w::PanelView view(renderer_);
  ASSERT_TRUE(view.ok());
  Routine r = marked("step 12 of 257 with a long line");
  const w::Rect area{0, 0, 480, 480};
  const auto drawn = [&] {
    view.update(r.panel, area, 1);
    SDL_RenderClear(renderer_);
    view.draw();
  };
  drawn();
  const w::Rect bar = view.view().marked;
  const w::Row state = view.view().rows.back();
  ASSERT_EQ(state.tone, w::Tone::state);
  const w::Rect state_end{state.x + 150, state.y, 30, 13};  // "a long line": text only before
  ASSERT_GT(others(state_end, kSlate, kSlate), 0);
  r.panel.marked = 9;
  r.panel.state = {"step 13 of 257"};
  drawn();
  EXPECT_EQ(at(bar.x + bar.w - 2, bar.y + 1), kBox) << "the old bar stays";
  const w::Rect moved = view.view().marked;
  EXPECT_EQ(moved.y - bar.y, 2 * bar.h) << "two lines down, two rows";
  EXPECT_EQ(at(moved.x + moved.w - 2, moved.y + 1), kBar);
  EXPECT_EQ(others(state_end, kSlate, kSlate), 0) << "the old state line stays";
}

TEST_F(Drawn, UpdatesOnlyWhatChanged) {
  w::PanelView view(renderer_);
  ASSERT_TRUE(view.ok());
  Routine r = marked("step 12 of 257");
  const w::Rect area{0, 0, 480, 480};
  EXPECT_TRUE(view.update(r.panel, area, 1));
  EXPECT_FALSE(view.update(r.panel, area, 1)) << "the same panel again";
  const int top = view.view().top;
  r.panel.state = {"step 13 of 257"};
  EXPECT_TRUE(view.update(r.panel, area, 1));
  EXPECT_EQ(view.view().rows.back().text, "step 13 of 257");
  r.panel.marked = 8;
  EXPECT_TRUE(view.update(r.panel, area, 1));
  EXPECT_EQ(view.view().top, top);
  EXPECT_TRUE(view.update(r.panel, {0, 0, 960, 960}, 2)) << "another scale";
  EXPECT_EQ(view.view().rows.front().y, 24);
  EXPECT_TRUE(view.update(r.panel, {5, 0, 960, 960}, 2)) << "moved";
  EXPECT_FALSE(view.update(r.panel, {5, 0, 960, 960}, 2));
}

}  // namespace
#endif  // VORTANIQ_HAVE_WINDOW

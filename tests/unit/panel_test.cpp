// The explanation panel (explain/panel.h) of every figure and of the menu: what it holds, the
// line it marks as the routine draws, the state it shows at a step drawn live and at one shown
// from the scratch machine, and the index of the figures that walk one by its digits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/call_log.h"
#include "drawing/world.h"
#include "explain/panel.h"
#include "figures/figures.h"
#include "figures/texts.h"
#include "gallery/gallery.h"
#include "pc/step.h"
#include "session.h"

namespace {

using explain::Panel;
using pc::StepKey;

const std::vector<explain::Key> kDisplayKeys = {{"F1", "hide the panel"}, {"F9", "speed"}};

bool has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The lines of f's source that hold `text`, as indices into the panel's source.
std::vector<int> lines_with(const figures::Figure& f, std::string_view text) {
  std::vector<int> found;
  const Panel p = [&] {
    pc::Frame frame;
    frame.figure = f.number;
    return explain::panel_of(frame, {});
  }();
  for (std::size_t i = 0; i < p.source.size(); ++i)
    if (has(p.source[i].text, text)) found.push_back(static_cast<int>(i));
  return found;
}

// A gallery session: `keys`, then the step controls, then a key and entry 0. It keeps the
// frames presented while a figure was under way, and the world-level calls the machine made.
struct Drawn : test::Session {
  std::vector<pc::Frame> frames;
  std::vector<drawing::Call> calls;
  int status = -1;
  explicit Drawn(std::string_view keys, const std::vector<StepKey>& steps = {})
      : test::Session(keys) {
    for (StepKey k : steps) display.press_step_key(k);
    display.type(" 0\n");
    display.on_present = [&](const pc::Frame& f) {
      if (f.figure) frames.push_back(f);
    };
    drawing::CallLog log;
    status = gallery_main();
    calls = log.calls;
  }
};

TEST(Panel, EveryFigureHasItsHeadingExplanationAndSource) {
  for (const figures::Figure& f : figures::all()) {
    SCOPED_TRACE(f.routine);
    pc::Frame frame;
    frame.figure = f.number;
    const Panel p = explain::panel_of(frame, kDisplayKeys);
    EXPECT_EQ(p.heading, std::to_string(f.number) + " \u00b7 " + f.title);
    EXPECT_EQ(p.figure, f.number);
    EXPECT_TRUE(p.keys.empty());
    // The paragraphs, joined by blank lines, are the explanation; the lines are the source.
    ASSERT_GE(p.paragraphs.size(), 3u);
    std::string text;
    for (std::string_view para : p.paragraphs) {
      EXPECT_FALSE(has(para, "\n")) << para;
      text += (text.empty() ? "" : "\n\n") + std::string(para);
    }
    EXPECT_EQ(text, figures::explanation(f));
    ASSERT_GT(p.source.size(), 10u);
    std::string source;
    for (std::size_t i = 0; i < p.source.size(); ++i) {
      EXPECT_EQ(p.source[i].number, static_cast<int>(i) + 1);
      source += std::string(p.source[i].text) + "\n";
    }
    EXPECT_EQ(source, figures::source(f));
    EXPECT_TRUE(has(source, std::string("void ") + f.routine + "() {"));
    EXPECT_EQ(p.marked, -1) << "no call yet";
    EXPECT_EQ(p.state.at(0), "step 0");
  }
}

TEST(Panel, AtTheMenuItListsTheGallerysKeysThenTheStepKeysThenTheDisplays) {
  const Panel p = explain::panel_of(pc::Frame{}, kDisplayKeys);
  EXPECT_EQ(p.heading, "Keys");
  EXPECT_EQ(p.figure, 0);
  EXPECT_TRUE(p.paragraphs.empty() && p.source.empty() && p.state.empty());
  EXPECT_EQ(p.marked, -1);
  EXPECT_EQ(explain::live_line(p), "");
  std::vector<std::string> keys;
  for (const explain::Key& k : p.keys) keys.push_back(k.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"digits", "Enter", "Backspace", "0 Enter", "any key",
                                            "F2", "F3", "F4", "F5", "F6", "F7", "F8", "Shift+F2",
                                            "Shift+F8", "F1", "F9"}));
  EXPECT_EQ(p.keys[8].does, "pause / resume");
  EXPECT_EQ(p.keys.back().does, "speed");
  // A display that puts the controls on keys of its own lists those instead.
  const Panel own = explain::panel_of(pc::Frame{}, {}, {{"Space", "pause / resume"}});
  ASSERT_EQ(own.keys.size(), explain::gallery_keys().size() + 1);
  EXPECT_EQ(own.keys.back().key, "Space");
}

// ---- The marked line -----------------------------------------------------------------------

TEST(Panel, EveryCallOfEveryFigureIsMarkedOnTheLineThatMakesIt) {
  // A recorder sees each call after the drawing layer has recorded it as the latest.
  struct Check : drawing::CallLog {
    const figures::Figure* f = nullptr;
    int calls = 0;
    void expect_marked(const char* name) {
      ++calls;
      const pc::LastCall& c = drawing::world().last;
      const std::string_view source = figures::source(*f);
      std::size_t at = 0;
      for (int line = 1; line < c.line; ++line) at = source.find('\n', at) + 1;
      const std::string_view text = source.substr(at, source.find('\n', at) - at);
      if (!has(text, std::string(name) + "("))
        ADD_FAILURE() << f->routine << " call " << calls << ": line " << c.line << " \"" << text
                      << "\" is not its " << name;
    }
    void putpixel(double x, double y, int color) override {
      expect_marked("f_putpixel");
      CallLog::putpixel(x, y, color);
    }
    void line(double x0, double y0, double x1, double y1, int color) override {
      expect_marked("f_line");
      CallLog::line(x0, y0, x1, y1, color);
    }
    void lineto(double x0, double y0, double x1, double y1, int color) override {
      expect_marked("f_lineto");
      CallLog::lineto(x0, y0, x1, y1, color);
    }
  };
  for (const figures::Figure& f : figures::all()) {
    test::Session s;
    s.open();
    Check check;
    check.f = &f;
    f.draw();
    EXPECT_GT(check.calls, 0) << f.routine;
  }
}

TEST(Panel, KochIsMarkedAtItsLinetoAndTheMandelbrotSetAtItsPutpixel) {
  const struct {
    int number;
    const char* call;  // the routine's last drawing call
  } cases[] = {{17, "f_lineto("}, {21, "f_putpixel("}};
  for (const auto& c : cases) {
    const figures::Figure& f = *figures::find(c.number);
    SCOPED_TRACE(f.routine);
    const Drawn r(std::to_string(c.number) + "\n");
    ASSERT_FALSE(r.frames.empty());
    const Panel p = explain::panel_of(r.frames.back(), {});
    const std::vector<int> lines = lines_with(f, c.call);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::find(lines.begin(), lines.end(), p.marked), lines.end())
        << "marked: " << p.marked;
    EXPECT_TRUE(has(p.state.at(1), c.call)) << p.state.at(1);
  }
  // Koch's first call is its f_line, then every one its f_lineto.
  const figures::Figure& koch = *figures::find(17);
  const Drawn r("17\n", {StepKey::start, StepKey::forward, StepKey::forward});
  std::vector<int> marked;
  for (const pc::Frame& f : r.frames)
    if (f.stepping.stepped) marked.push_back(explain::panel_of(f, {}).marked);
  ASSERT_EQ(marked.size(), 3u);
  EXPECT_EQ(marked[0], -1) << "step 0";
  EXPECT_EQ(std::vector<int>{marked[1]}, lines_with(koch, "f_line(")) << "step 1";
  EXPECT_EQ(std::vector<int>{marked[2]}, lines_with(koch, "f_lineto(")) << "step 2";
}

// ---- The live state ------------------------------------------------------------------------

TEST(Panel, SteppedBackItShowsTheCallAndPenOfTheStepShown) {
  // Koch at instant, then two steps back from its end: the scratch machine's frame.
  const Drawn r("17\n", {StepKey::back, StepKey::back});
  const std::vector<drawing::Call>& calls = r.calls;
  ASSERT_EQ(calls.size(), 258u) << "f_window, f_line, 256 f_lineto";
  const pc::Frame& shown = r.frames.back();
  ASSERT_EQ(shown.stepping.step, 255u);
  const drawing::Call& call = calls[255];  // call 0 is f_window, so this is step 255
  ASSERT_EQ(call.kind, drawing::Call::lineto);
  EXPECT_EQ(shown.call.kind, pc::LastCall::Kind::lineto);
  EXPECT_EQ(shown.call.x1, call.x1);
  EXPECT_EQ(shown.call.y1, call.y1);
  EXPECT_EQ(shown.xto, call.x1) << "the pen at that step, not at the live end";
  EXPECT_EQ(shown.call.px1, drawing::map_x(call.x1));
  EXPECT_EQ(shown.call.py1, drawing::map_y(call.y1));
  const Panel p = explain::panel_of(shown, {});
  EXPECT_EQ(p.state.at(0), "step 255 of 257");
  EXPECT_TRUE(p.state.at(1).starts_with("f_lineto(")) << p.state.at(1);
  EXPECT_TRUE(has(p.state.at(1), "\u2192 pixel (" + std::to_string(shown.call.px1) + ", " +
                                     std::to_string(shown.call.py1) + ")"))
      << p.state.at(1);
  EXPECT_EQ(explain::live_line(p), "step 255 of 257: f_lineto at pixel (" +
                                       std::to_string(shown.call.px1) + ", " +
                                       std::to_string(shown.call.py1) + ")");
  // The live frame before the steps back showed the last call.
  EXPECT_EQ(r.frames.front().stepping.step, 257u);
  EXPECT_EQ(r.frames.front().stepping.total, 257u);
  EXPECT_EQ(r.frames.front().call.x1, calls[257].x1);
}

TEST(Panel, TheStateLinesSayTheCallItsPixelsAndThePen) {
  using Kind = pc::LastCall::Kind;
  const struct {
    pc::LastCall call;
    const char* line;
    const char* live;
  } cases[] = {
      {{Kind::lineto, 0.5, 0.25, 0.12346, -0.00004, 9, 9, 150, 236, 0, 7},
       "f_lineto(0.1235, 0.0000) \u2192 pixel (150, 236)",
       "step 1,234 of 40,960: f_lineto at pixel (150, 236)"},
      {{Kind::line, -1.5, 2, 3, 12.1, 1, 2, 3, 4, 0, 7},
       "f_line(-1.5000, 2.0000, 3.0000, 12.1000) \u2192 pixels (1, 2) to (3, 4)",
       "step 1,234 of 40,960: f_line at pixels (1, 2) to (3, 4)"},
      {{Kind::line, 0.25, 0.5, 0.25, 0.5, -3, 480, -3, 480, 0, 7},
       "f_line(0.2500, 0.5000, 0.2500, 0.5000) \u2192 pixel (-3, 480)",
       "step 1,234 of 40,960: f_line at pixel (-3, 480)"},
      {{Kind::putpixel, -0.55, 1.4, 0, 0, 41, 7, 0, 0, 10, 7},
       "f_putpixel(-0.5500, 1.4000, 10) \u2192 pixel (41, 7)",
       "step 1,234 of 40,960: f_putpixel at pixel (41, 7)"},
  };
  for (const auto& c : cases) {
    pc::Frame frame;
    frame.figure = 1;  // archi: no digit walk
    frame.stepping = {.figure = true, .step = 1234, .total = 40960};
    frame.call = c.call;
    frame.xto = -2.5;
    frame.yto = 1e-9;
    const Panel p = explain::panel_of(frame, {});
    EXPECT_EQ(p.state, (std::vector<std::string>{"step 1,234 of 40,960", c.line,
                                                 "pen xto = -2.5000, yto = 0.0000"}));
    EXPECT_EQ(p.marked, 6) << "line 7";
    EXPECT_EQ(explain::live_line(p), c.live);
  }
}

// ---- The index walked by its digits --------------------------------------------------------

// The base-4 digits of n, most significant first, four of them.
std::string base4(int n) {
  std::string d;
  for (int i = 0; i < 4; ++i, n /= 4) d.insert(d.begin(), static_cast<char>('0' + n % 4));
  return d;
}

TEST(Walk, KochsIndexIsTheSegmentItDrawsWithItsBase4Digits) {
  const figures::Figure& koch = *figures::find(17);
  const Drawn r("17\n", {StepKey::start, StepKey::forward, StepKey::forward_10pct,
                         StepKey::forward_10pct, StepKey::forward_1pct, StepKey::end});
  int checked = 0;
  for (const pc::Frame& f : r.frames) {
    const std::uint64_t step = f.stepping.step;
    const std::vector<std::string> state = explain::panel_of(f, {}).state;
    if (step < 2) {
      for (const std::string& s : state) EXPECT_FALSE(s.starts_with("n = ")) << step;
      continue;
    }
    // Step 1 is the f_line of the first point; segment n is step n + 2.
    const int n = static_cast<int>(step) - 2;
    EXPECT_EQ(state.back(), "n = " + std::to_string(n) + " = " + base4(n) + " (base 4)");
    // The digits say the direction the routine gave that segment: the sum of the turns
    // 0, +1, -1, 0 sixths of a turn for the digits 0, 1, 2, 3.
    int turns = 0;
    for (char d : base4(n)) turns += (d - '0' + 1) % 3 - 1;
    const drawing::Call& c = r.calls.at(step);  // call 0 is f_window
    const double angle = std::atan2(c.y1 - c.y0, c.x1 - c.x0);
    EXPECT_NEAR(std::remainder(angle - turns * std::numbers::pi / 3, 2 * std::numbers::pi), 0, 1e-9)
        << "segment " << n;
    ++checked;
  }
  EXPECT_GE(checked, 4);
  const auto last = explain::walked_index(koch.walk, 257);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->index, 255u);
  EXPECT_EQ(last->digits, "3333");
}

TEST(Walk, TheDeclaredWalksAreTheRoutinesOwn) {
  // For each figure that declares a walk: every index makes its `each` steps with the same
  // calls of the routine, in the same order, and the last step is the last index of its
  // run or level, all its digits the highest.
  int walks = 0;
  for (const figures::Figure& f : figures::all()) {
    if (!f.walk.index) continue;
    ++walks;
    SCOPED_TRACE(f.routine);
    // The line of every call, in order: at[k] is step k + 1's.
    struct Lines : drawing::CallLog {
      std::vector<int> at;
      void putpixel(double, double, int) override { at.push_back(drawing::world().last.line); }
      void line(double, double, double, double, int) override {
        at.push_back(drawing::world().last.line);
      }
      void lineto(double, double, double, double, int) override {
        at.push_back(drawing::world().last.line);
      }
    };
    test::Session s;
    s.open();
    Lines lines;
    f.draw();
    const std::vector<int>& at = lines.at;
    const auto total = static_cast<std::uint64_t>(at.size());
    const auto first = static_cast<std::uint64_t>(f.walk.first);
    const auto each = static_cast<std::uint64_t>(f.walk.each);
    ASSERT_EQ((total - (first - 1)) % each, 0u) << "whole indices";
    for (std::uint64_t step = first + each; step <= total; ++step)
      ASSERT_EQ(at[step - 1], at[step - 1 - each]) << "step " << step;
    EXPECT_FALSE(explain::walked_index(f.walk, first - 1));
    const auto first_index = explain::walked_index(f.walk, first);
    ASSERT_TRUE(first_index);
    EXPECT_EQ(first_index->index, f.walk.leading_one ? 1u : 0u);
    const auto last = explain::walked_index(f.walk, total);
    ASSERT_TRUE(last);
    const char top = static_cast<char>('0' + f.walk.base - 1);
    const std::string digits = last->digits.substr(f.walk.leading_one ? 1 : 0);
    EXPECT_EQ(digits, std::string(digits.size(), top)) << last->digits;
    // One step further would begin a new level, or no index at all.
    const auto beyond = explain::walked_index(f.walk, total + 1);
    if (beyond) {
      EXPECT_EQ(beyond->level, last->level + 1);
    }
  }
  EXPECT_EQ(walks, 5) << "koch, mink, pytht1, sier, tree3";
}

TEST(Walk, ByLevelsTheIndexCountsWithinItsLevel) {
  const figures::DigitWalk& sier = figures::find(34)->walk;
  const figures::DigitWalk& pytht1 = figures::find(29)->walk;
  const struct {
    const figures::DigitWalk* walk;
    std::uint64_t step;
    int level;
    std::uint64_t index;
    const char* digits;
    const char* line;
  } cases[] = {
      // sier: three steps a triangle; level 0 one triangle, level 1 three, level 2 nine.
      {&sier, 1, 0, 0, "", "m = 0, n = 0 (no digits)"},
      {&sier, 3, 0, 0, "", "m = 0, n = 0 (no digits)"},
      {&sier, 4, 1, 0, "0", "m = 1, n = 0 = 0 (base 3)"},
      {&sier, 12, 1, 2, "2", "m = 1, n = 2 = 2 (base 3)"},
      {&sier, 13, 2, 0, "00", "m = 2, n = 0 = 00 (base 3)"},
      {&sier, 3 * (1 + 3 + 5) + 1, 2, 5, "12", "m = 2, n = 5 = 12 (base 3)"},
      // pytht1: four steps a square; the squares 2^m to 2^(m+1) - 1 on level m.
      {&pytht1, 1, 0, 1, "1", "m = 0, n = 1 = 1 (base 2)"},
      {&pytht1, 5, 1, 2, "10", "m = 1, n = 2 = 10 (base 2)"},
      {&pytht1, 4 * 36 + 4, 5, 37, "100101", "m = 5, n = 37 = 100101 (base 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto at = explain::walked_index(*c.walk, c.step);
    ASSERT_TRUE(at);
    EXPECT_EQ(at->level, c.level);
    EXPECT_EQ(at->index, c.index);
    EXPECT_EQ(at->digits, c.digits);
    pc::Frame frame;
    frame.figure = c.walk == &sier ? 34 : 29;
    frame.stepping = {.figure = true, .step = c.step};
    EXPECT_EQ(explain::panel_of(frame, {}).state.back(), c.line);
  }
  // The figures that walk no index by their digits show none.
  pc::Frame frame;
  frame.figure = 12;
  frame.stepping = {.figure = true, .step = 500};
  EXPECT_EQ(explain::panel_of(frame, {}).state.size(), 2u) << "step and pen";
}

}  // namespace

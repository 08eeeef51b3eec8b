// The tour (gallery.h, pc/tour.h) in whole sessions on the headless display and its virtual
// clock: the figures in menu order at vintage, each held after its beep, round and round; a
// key that ends it with the menu shown and without typing into the menu; the function keys,
// which do not end it; a closed window, which ends the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "gallery/gallery.h"
#include "pc/pace.h"
#include "pc/step.h"
#include "session.h"

namespace {

using pc::Speed;
using pc::StepKey;
using Pixels = std::vector<std::uint8_t>;

constexpr std::uint32_t kSeed = 77;
// Frames of a quarter of a second: the drawing is the same, with fewer presents to look at.
constexpr std::uint64_t kFrameNs = 250'000'000;
constexpr std::uint64_t kFrameMs = kFrameNs / 1'000'000;

// One present as the test keeps it.
struct Shown {
  std::uint64_t ms;  // the virtual clock
  int figure;
  bool tour;
  Speed speed;
  bool stepped;
  bool prompt;       // the menu's prompt, waiting for a line
  std::string line;  // the prompt's row, as typed so far
};

// A session of the gallery begun with the tour; `script` fills the headless display.
struct Tour {
  display::Headless display;
  std::ostringstream out;
  pc::Machine machine;
  pc::Current current{machine};
  std::vector<Shown> shown;
  std::vector<Pixels> at_beep;             // the screen as each beep began
  std::vector<std::uint64_t> beep_end_ms;  // the clock as each beep ended
  int status = -1;

  template <class Script>
  explicit Tour(Script script)
      : machine({.displays = {&display},
                 .text_input = &display,
                 .text_output = &out,
                 .fixed_seed = kSeed,
                 .frame_ns = kFrameNs}) {
    script(display);
    display.on_present = [&](const pc::Frame& f) {
      shown.push_back({display.now_ms(), f.figure, f.tour, f.speed, f.stepping.stepped,
                       f.cursor.visible, test::text_row(f, 25)});
    };
    bool sounding = false;
    display.on_tone = [&](int hz) {
      if (hz == 1000) {
        at_beep.emplace_back(machine.screen.pixels.begin(), machine.screen.pixels.end());
        sounding = true;
      } else if (hz == 0 && sounding) {
        beep_end_ms.push_back(display.now_ms());
        sounding = false;
      }
    };
    status = gallery_main(Start::tour);
  }

  // The figures presented, in order, each once for every time it was drawn.
  std::vector<int> figures() const {
    std::vector<int> seen;
    for (const Shown& s : shown)
      if (s.figure && (seen.empty() || seen.back() != s.figure)) seen.push_back(s.figure);
    return seen;
  }
  // The first present of the menu's prompt, if any.
  const Shown* menu() const {
    for (const Shown& s : shown)
      if (s.prompt) return &s;
    return nullptr;
  }
  // The prompt's row as the entry was typed: each present of it, changes only.
  std::vector<std::string> typed() const {
    std::vector<std::string> rows;
    for (const Shown& s : shown)
      if (s.prompt && (rows.empty() || rows.back() != s.line)) rows.push_back(s.line);
    return rows;
  }
};

// What a figure alone draws on a cleared screen, as the gallery draws it.
Pixels alone(const figures::Figure& f) { return test::drawn_to(f.draw, kSeed); }

TEST(Tour, ShowsEveryFigureInMenuOrderAtVintageHoldsEachAndLoops) {
  // About 215 s make a round at vintage (the figures' drawing times, the beeps and the holds);
  // the key comes early in the second round.
  const Tour t([](display::Headless& d) {
    d.idle(230'000);
    d.type("x0\n");
  });
  EXPECT_EQ(t.status, 0);
  std::vector<int> order;
  for (const figures::Figure& f : figures::all()) order.push_back(f.number);
  const std::vector<int> seen = t.figures();
  ASSERT_GT(seen.size(), order.size()) << "into the second round";
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i], order[i % order.size()]) << "figure " << i;
  // Each finished figure, drawn on a cleared screen (the random ones aside, whose generator
  // has moved on), is held 4 s after its beep before the next one's first frame.
  ASSERT_GE(t.at_beep.size(), order.size());
  ASSERT_GE(t.beep_end_ms.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const figures::Figure& f = figures::all()[i];
    SCOPED_TRACE(f.routine);
    if (!f.uses_random) {
      EXPECT_EQ(t.at_beep[i], alone(f));
    }
    const int next = order[(i + 1) % order.size()];
    const Shown* first = nullptr;
    for (const Shown& s : t.shown)
      if (s.figure == next && s.ms >= t.beep_end_ms[i]) {
        first = &s;
        break;
      }
    ASSERT_TRUE(first);
    EXPECT_GE(first->ms - t.beep_end_ms[i], static_cast<std::uint64_t>(kTourHoldMs));
    EXPECT_LE(first->ms - t.beep_end_ms[i], kTourHoldMs + kFrameMs);
  }
  // Until the key: the tour, at vintage, and never the menu.
  const Shown* menu = t.menu();
  ASSERT_TRUE(menu);
  for (const Shown& s : t.shown) {
    if (&s == menu) break;
    EXPECT_TRUE(s.tour && s.speed == Speed::vintage) << "at " << s.ms << " ms";
  }
  EXPECT_FALSE(menu->tour);
  EXPECT_EQ(menu->speed, Speed::instant) << "the speed it was before the tour";
}

TEST(Tour, AKeyEndsItWithTheMenuAndIsNotTyped) {
  // Figure 1, the Archimedes spiral, takes 1 s at vintage, then its beep (0.1 s) and the hold.
  const figures::Figure& archi = figures::all()[0];
  const struct {
    const char* why;
    void (*script)(display::Headless&);
  } cases[] = {
      {"typed while the figure is drawn", [](display::Headless& d) { d.idle(400); }},
      {"typed while it is held", [](display::Headless& d) { d.idle(3000); }},
      {"typed while it is paused",
       [](display::Headless& d) {
         d.idle(400);
         d.press_step_key(StepKey::pause);
         d.idle(5000);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Tour t([&](display::Headless& d) {
      c.script(d);
      d.type("7");  // ends the tour; it must not start the entry
      d.type("0\n");
    });
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.figures(), std::vector<int>{1}) << "no figure after the key";
    ASSERT_GE(t.at_beep.size(), 1u);
    EXPECT_EQ(t.at_beep[0], alone(archi)) << "the figure under way drawn to its end";
    const Shown* menu = t.menu();
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->tour);
    EXPECT_EQ(menu->speed, Speed::instant);
    EXPECT_EQ(t.typed().back(), "Fractal : 0") << "the 7 was taken, not typed";
    for (const std::string& row : t.typed()) EXPECT_EQ(row.find('7'), std::string::npos) << row;
    EXPECT_EQ(t.at_beep.size(), 2u) << "archi's beep, then entry 0's";
  }
}

TEST(Tour, AKeyTypedWhileAFigureIsDrawnHasTheRestDrawnAtOnce) {
  // The key comes 0.4 s into archi's 1 s: the beep follows at once, no frame later.
  const Tour t([](display::Headless& d) {
    d.idle(400);
    d.type(" 0\n");
  });
  ASSERT_FALSE(t.beep_end_ms.empty());
  EXPECT_LE(t.beep_end_ms[0], 400 + kFrameMs + 100) << "not the 1,100 ms of the paced drawing";
}

TEST(Tour, FunctionKeysDoTheirWorkWithoutEndingIt) {
  // Twice the speed key (vintage, slow, instant), a pause and its resume: the tour goes on to
  // the next figures, and ends at the key at the speed it had before it began.
  const Tour t([](display::Headless& d) {
    d.idle(300);
    d.press_speed_key();
    d.idle(300);
    d.press_speed_key();
    d.press_step_key(StepKey::pause);
    d.idle(1000);
    d.press_step_key(StepKey::pause);
    d.idle(9000);
    d.type(" 0\n");
  });
  EXPECT_EQ(t.status, 0);
  const std::vector<int> seen = t.figures();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[1], 2);
  EXPECT_EQ(seen[2], 5);
  bool slow = false, stepped = false;
  for (const Shown& s : t.shown) {
    slow = slow || s.speed == Speed::slow;
    stepped = stepped || s.stepped;
  }
  EXPECT_TRUE(slow && stepped) << "the keys did their work";
  const Shown* menu = t.menu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->speed, Speed::instant);
  EXPECT_EQ(t.typed().back(), "Fractal : 0");
}

TEST(Tour, AClosedWindowEndsTheProgram) {
  const Tour t([](display::Headless& d) {
    d.idle(7000);
    d.close(5);
  });
  EXPECT_EQ(t.status, 5);
  EXPECT_FALSE(t.display.started()) << "graphics closed";
  EXPECT_FALSE(t.menu()) << "no menu";
  EXPECT_EQ(t.figures(), (std::vector<int>{1, 2})) << "closed during the Brownian line";
}

}  // namespace

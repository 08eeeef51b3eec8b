// Stepping through a figure in whole sessions of the gallery on the headless display: the step
// controls in the script between typed keys, what the presents show, the beep, the exit status.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/call_log.h"
#include "drawing/grafica.h"
#include "figures/figures.h"
#include "gallery/gallery.h"
#include "pc/random.h"
#include "pc/step.h"
#include "session.h"

namespace {

using pc::StepKey;
using Pixels = std::vector<std::uint8_t>;

// Short names of the controls, for reading the scripts.
constexpr StepKey Back10 = StepKey::back_10pct, Back1 = StepKey::back_1pct, Back = StepKey::back,
                  Pause = StepKey::pause, Fwd = StepKey::forward, Fwd1 = StepKey::forward_1pct,
                  Fwd10 = StepKey::forward_10pct, Start = StepKey::start, End = StepKey::end;

// A script: typed text, step controls, the speed key (F9), and the window closed with a status.
struct Speed {};
struct Close {
  int status;
};
struct Item {
  enum Kind { text, step, speed, close } kind;
  std::string typed;
  StepKey key = StepKey::pause;
  int status = 0;
  Item(std::string t) : kind(text), typed(std::move(t)) {}
  Item(const char* t) : kind(text), typed(t) {}
  Item(StepKey k) : kind(step), key(k) {}
  Item(Speed) : kind(speed) {}
  Item(Close c) : kind(close), status(c.status) {}
};
using Script = std::vector<Item>;

Script operator+(Script a, const Script& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Script times(std::uint64_t n, StepKey k) { return Script(n, k); }

constexpr std::uint32_t kSeed = 1234;

// One run of the gallery with the generator seeded by kSeed, keeping what the presents showed
// while a figure was on the screen, and the real screen and stepping state as each beep began.
struct Session {
  struct Shown {
    pc::Stepping at;
    Pixels pixels;  // kept only for paused presents
  };
  display::Headless display;
  std::ostringstream out;
  pc::Machine machine;
  pc::Current current{machine};
  std::vector<Shown> shown;
  std::vector<Pixels> at_beep;
  std::vector<std::uint64_t> live_at_beep;  // steps drawn live as the beep began
  std::vector<std::string> statuses;        // step_status of every present, changes only
  int status = -1;

  explicit Session(const Script& script, pc::Speed speed = pc::Speed::instant)
      : machine({.displays = {&display},
                 .text_input = &display,
                 .text_output = &out,
                 .fixed_seed = kSeed,
                 .speed = speed}) {
    for (const Item& i : script) {
      switch (i.kind) {
        case Item::text:
          display.type(i.typed);
          break;
        case Item::step:
          display.press_step_key(i.key);
          break;
        case Item::speed:
          display.press_speed_key();
          break;
        case Item::close:
          display.close(i.status);
          break;
      }
    }
    display.on_present = [&](const pc::Frame& f) {
      const std::string s = pc::step_status(f.stepping);
      if (statuses.empty() || statuses.back() != s) statuses.push_back(s);
      if (!f.stepping.figure) return;
      shown.push_back({f.stepping, {}});
      if (f.stepping.paused) shown.back().pixels.assign(f.pixels.begin(), f.pixels.end());
    };
    display.on_tone = [&](int hz) {
      if (hz != 1000) return;
      at_beep.emplace_back(machine.screen.pixels.begin(), machine.screen.pixels.end());
      live_at_beep.push_back(machine.steps.live());
    };
    status = gallery_main();
  }

  // The last paused present of a figure: what the screen showed after the controls.
  const Shown* last_paused() const {
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
      if (it->at.paused) return &*it;
    return nullptr;
  }
};

std::uint64_t total_of(const figures::Figure& f) {
  test::Session s;
  s.open();
  pc::seed_random(kSeed);
  return pc::draw_steps(f.draw, ~std::uint64_t{0});
}

std::uint64_t stride(std::uint64_t total, std::uint64_t percent) {
  return std::max<std::uint64_t>(1, total * percent / 100);
}

// ---- The wording -------------------------------------------------------------------------

TEST(StepStatus, SaysTheStepOnceSteppingIsInUse) {
  const struct {
    pc::Stepping s;
    const char* want;
  } cases[] = {
      {{}, ""},
      {{.paused = true}, "paused"},  // at the menu
      {{.figure = true, .step = 5, .total = 9}, ""},
      {{.figure = true, .stepped = true, .step = 0, .total = 999}, "step 0 of 999"},
      {{.figure = true, .stepped = true, .step = 999, .total = 1000}, "step 999 of 1,000"},
      {{.figure = true, .paused = true, .stepped = true, .step = 1000, .total = 1234567},
       "step 1,000 of 1,234,567 \u00b7 paused"},
      {{.figure = true, .paused = true, .stepped = true, .step = 1234567, .total = 1234567},
       "step 1,234,567 of 1,234,567 \u00b7 paused"},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::step_status(c.s), c.want);
  EXPECT_EQ(pc::group_thousands(18446744073709551615u), "18,446,744,073,709,551,615");
  EXPECT_EQ(pc::group_thousands(100000), "100,000");
}

// ---- Steps are the drawing calls ---------------------------------------------------------

TEST(Steps, PausedAtTheMenuEveryFigureBeginsAtStep0OfItsDrawingCalls) {
  for (const figures::Figure& f : figures::all()) {
    SCOPED_TRACE(f.routine);
    std::uint64_t calls = 0;
    {
      test::Session s;
      s.open();
      pc::seed_random(kSeed);
      drawing::CallLog log;
      const std::uint64_t steps = pc::draw_steps(f.draw, ~std::uint64_t{0});
      calls = log.calls.size() - log.count(drawing::Call::window);
      EXPECT_EQ(steps, calls);
    }
    Session r(Script{Pause, std::to_string(f.number) + "\n"} + Script{Pause, "0\n"});
    ASSERT_FALSE(r.shown.empty());
    const Session::Shown& first = r.shown.front();
    EXPECT_EQ(
        first.at,
        (pc::Stepping{.figure = true, .paused = true, .stepped = true, .step = 0, .total = calls}));
    EXPECT_EQ(first.pixels, Pixels(640 * 480, 0)) << "the cleared screen";
    EXPECT_EQ(r.at_beep.at(0), test::drawn_to(f.draw, kSeed));
  }
}

TEST(Steps, ALimitedDrawingStopsAfterItsSteps) {
  const figures::Figure& koch = *figures::find("koch");
  const std::uint64_t total = total_of(koch);
  EXPECT_EQ(total, 257u);  // its first point, then 256 segments
  test::Session s;
  s.open();
  EXPECT_EQ(pc::draw_steps(koch.draw, 0), 0u);
  EXPECT_EQ(s.count(15), 0);
  EXPECT_EQ(pc::draw_steps(koch.draw, 1), 1u);
  EXPECT_EQ(s.count(15), 1) << "the zero-length first line";
  EXPECT_EQ(pc::draw_steps(koch.draw, total + 5), total);
  EXPECT_EQ(test::drawn_to(koch.draw, 1, total), test::drawn_to(koch.draw, 1));
  EXPECT_NE(test::drawn_to(koch.draw, 1, total - 1), test::drawn_to(koch.draw, 1));
}

// ---- Forward, backward and a fresh drawing agree -----------------------------------------

TEST(Steps, ForwardToKBackToKAndAFreshDrawingOfKStepsAreTheSamePicture) {
  // A deterministic figure, two random ones, the Mandelbrot set.
  for (const char* routine : {"koch", "brownl", "dust", "mandel"}) {
    SCOPED_TRACE(routine);
    const figures::Figure& f = *figures::find(routine);
    const std::uint64_t total = total_of(f);
    const std::uint64_t s10 = stride(total, 10), s1 = stride(total, 1);
    const std::uint64_t k = 3 * s10 + 2 * s1 + 5;
    ASSERT_LT(k, total);
    const std::string entry = std::to_string(f.number) + "\n";

    const Session forward(Script{Pause, entry} + times(3, Fwd10) + times(2, Fwd1) + times(5, Fwd) +
                          Script{Pause, "0\n"});
    const std::uint64_t d = total - k;
    const Session back(Script{Pause, entry, End} + times(d / s10, Back10) +
                       times(d % s10 / s1, Back1) + times(d % s10 % s1, Back) +
                       Script{Pause, "0\n"});
    const Pixels fresh = test::drawn_to(f.draw, kSeed, k);
    for (const Session* r : {&forward, &back}) {
      EXPECT_EQ(r->status, 0);
      const Session::Shown* last = r->last_paused();
      ASSERT_TRUE(last);
      EXPECT_EQ(last->at.step, k);
      EXPECT_EQ(last->at.total, total);
      EXPECT_TRUE(last->pixels == fresh) << (r == &forward ? "forward" : "back");
      EXPECT_EQ(r->at_beep.at(0), test::drawn_to(f.draw, kSeed)) << "the finished picture";
    }
    EXPECT_NE(fresh, test::drawn_to(f.draw, kSeed)) << "a picture on the way";
  }
}

// ---- The controls ------------------------------------------------------------------------

TEST(Steps, StridesAndJumpsStayWithinTheFigure) {
  const std::uint64_t t = 257;  // koch
  const std::uint64_t s10 = stride(t, 10), s1 = stride(t, 1);
  const struct {
    const char* why;
    Script keys;
    std::uint64_t step;
  } cases[] = {
      {"10 %", {Fwd10}, s10},
      {"10 %, 1 %, one", {Fwd10, Fwd1, Fwd}, s10 + s1 + 1},
      {"10 % and one back", {Fwd10, Back}, s10 - 1},
      {"back from step 0", {Back10, Back1, Back}, 0},
      {"to the start", {Fwd10, Fwd10, Start}, 0},
      {"to the end", {End}, t},
      {"past the end", {Fwd10, End, Fwd10, Fwd1, Fwd}, t},
      {"10 % back from the end", {End, Back10}, t - s10},
      {"1 % back from the end, and forward", {End, Back1, Back1, Fwd}, t - 2 * s1 + 1},
      {"forward behind the live step", {Fwd10, Fwd10, Back10, Fwd}, s10 + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const Session r(Script{Pause, "17\n"} + c.keys + Script{Pause, "0\n"});
    const Session::Shown* last = r.last_paused();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->at.step, c.step);
    EXPECT_EQ(last->pixels, test::drawn_to(figures::find(17)->draw, kSeed, c.step));
    EXPECT_EQ(r.at_beep.at(0), test::drawn_to(figures::find(17)->draw, kSeed));
  }
}

TEST(Steps, WithPauseUsedThePictureIsTheInstantOneAndTheBeepComesOnceAfterTheLastStep) {
  // At instant a figure is drawn without a look at the input: there it is paused from the
  // menu. At vintage and slow (F9 pressed while the entry is typed, so that the menu is drawn
  // at once) the controls come while the figure is drawn.
  const struct {
    const char* why;
    int speed_key;  // presses of the speed key: 0 instant, 1 vintage, 2 slow
    Script keys;    // after the entry
  } cases[] = {
      {"paused from the menu, stepped, resumed", 0, {Fwd10, Fwd10, Back, Start, Fwd, Pause}},
      {"paused from the menu, jumped to the end and back", 0, {Fwd10, End, Back10, Pause}},
      {"stepped forward to the last step", 0, Script{Start} + times(11, Fwd10)},
      {"paused while drawing slowly, stepped back, resumed", 2, {Pause, Back10, Back, Pause}},
      {"a step back while drawing slowly pauses there", 2, {Back, Back, Pause}},
      {"paused at vintage, a step past the live one, resumed", 1, {Pause, Fwd1, Pause}},
      {"paused at slow, the speed stepped to instant, resumed", 2, {Pause, Speed{}, Pause}},
  };
  const figures::Figure& koch = *figures::find(17);
  const Pixels picture = test::drawn_to(koch.draw, kSeed);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Script keys = c.speed_key == 0 ? Script{Pause, "17"} : Script{"17"};
    for (int i = 0; i < c.speed_key; ++i) keys.push_back(Speed{});
    Session r(keys + Script{"\n"} + c.keys + Script{" 0\n"});
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.at_beep.size(), 2u) << "the figure's beep and the one of entry 0";
    EXPECT_EQ(r.at_beep[0], picture);
    EXPECT_EQ(r.live_at_beep[0], 257u) << "every step drawn before the beep";
    EXPECT_TRUE(r.last_paused()) << "the pause was in use";
  }
}

TEST(Steps, KeysTypedWhilePausedStartTheNextEntryAfterTheBeep) {
  // "2" is typed while figure 17 is held; it waits in the queue through the rest of the
  // figure and the beep, and is the first key of the next entry.
  Session r(Script{Pause, "17\n", "2", Fwd, Fwd, Pause, "\n0\n"});
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.at_beep.size(), 3u);
  EXPECT_EQ(r.at_beep[0], test::drawn_to(figures::find(17)->draw, kSeed));
  EXPECT_EQ(r.at_beep[1], test::drawn_to(figures::find(2)->draw, kSeed));
  EXPECT_EQ(r.live_at_beep[0], 257u);
}

TEST(Steps, AtTheMenuStepKeysDoNothingButPause) {
  const Session r(Script{Fwd, Fwd10, Back10, Start, End, "17\n", " 0\n"});
  EXPECT_EQ(r.status, 0);
  for (const Session::Shown& s : r.shown) EXPECT_FALSE(s.at.stepped || s.at.paused);
  EXPECT_EQ(r.statuses, std::vector<std::string>{""}) << "nothing said";
  // Pause twice at the menu: the figure draws as always. Once: "paused" at the menu.
  const Session twice(Script{Pause, Pause, "17\n", " 0\n"});
  EXPECT_EQ(twice.statuses, std::vector<std::string>({"", "paused", ""}));
  EXPECT_FALSE(twice.last_paused());
}

TEST(Steps, TheStatusFollowsTheStepsAndThePause) {
  const Session r(Script{"17\n", Pause, Back, Pause, " ", Pause, "0\n"}, pc::Speed::instant);
  // At instant the figure is drawn at once: the controls come after it, while the gallery
  // waits for a key; pause holds across the menu and the next entry (0, no figure).
  EXPECT_EQ(r.statuses, std::vector<std::string>({"", "step 257 of 257 \u00b7 paused",
                                                  "step 256 of 257 \u00b7 paused",
                                                  "step 257 of 257", "", "paused"}));
}

TEST(Steps, AWindowClosedWhilePausedEndsTheProgramWithItsStatus) {
  Session r(Script{Pause, "17\n", Fwd10, Fwd, Close{7}, "0\n"});
  EXPECT_EQ(r.status, 7);
  EXPECT_FALSE(r.display.started()) << "graphics closed";
  EXPECT_TRUE(r.at_beep.empty()) << "the figure never ended";
  ASSERT_TRUE(r.last_paused());
  EXPECT_EQ(r.last_paused()->at.step, stride(257, 10) + 1);
}

TEST(Steps, WithNoInputLeftThePauseEnds) {
  // The script ends while the figure is held: nothing could resume it, so it is drawn on.
  Session r(Script{Pause, "17\n", Fwd});
  EXPECT_EQ(r.status, 0);
  ASSERT_GE(r.at_beep.size(), 1u);
  EXPECT_EQ(r.at_beep[0], test::drawn_to(figures::find(17)->draw, kSeed));
}

TEST(Steps, TheFrameNamesTheGeneratorsStateAsTheFigureBegan) {
  test::Session s;
  pc::seed_random(7);
  s.open();
  grafica_palette(0, 0);
  clearviewport();
  pc::draw_figure(brownl, 2);  // draws from the generator
  EXPECT_EQ(s.frame().figure_seed, 7u);
  const std::uint32_t before = s.machine.rng;
  ASSERT_NE(before, 7u);
  clearviewport();
  EXPECT_EQ(s.frame().figure_seed, 0u) << "no figure after it";
  pc::draw_figure(dust, 11);
  EXPECT_EQ(s.frame().figure, 11);
  EXPECT_EQ(s.frame().figure_seed, before);
  const Pixels shown(s.screen().pixels.begin(), s.screen().pixels.end());
  EXPECT_EQ(test::drawn_to(dust, before), shown) << "seeded with it, the figure is drawn again";
}

}  // namespace

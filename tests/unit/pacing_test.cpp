// Drawing at a pace, on the headless display's virtual clock: the screen is presented every
// frame while a figure is drawn, the picture only grows, the last frame is the picture drawn
// at once, keys typed meanwhile wait in the queue, and the speed key switches on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "drawing/grafica.h"
#include "figures/figures.h"
#include "gallery/gallery.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "pc/machine.h"
#include "pc/pace.h"
#include "pc/random.h"
#include "session.h"

namespace {

using pc::Speed;
using Pixels = std::vector<std::uint8_t>;

// Lit (non-zero) pixels, eight at a time: a byte's high bit is set after the addition when
// any of its bits is.
int lit(const pc::Frame& s) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full, high = 0x8080808080808080ull;
  int n = 0;
  for (std::size_t i = 0; i < s.pixels.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.pixels.data() + i, 8);
    n += std::popcount((((w & low7) + low7) | w) & high);
  }
  return n;
}
// One figure drawn at a speed as the gallery draws it: seeded, the standard palette, a cleared
// screen shown, then the routine.
struct Watched {
  int presents = 0;        // while the routine ran
  std::uint64_t ms = 0;    // virtual time the routine took
  bool only_grew = true;   // no present showed fewer lit pixels than the one before
  int most_lit_shown = 0;  // lit pixels of the fullest present while drawing
  Pixels picture;          // the screen when the routine returned
};

Watched watch(const figures::Figure& f, Speed speed, bool look = true) {
  test::Session s;
  s.open();
  grafica_palette(0, 0);
  pc::seed_random(1993);
  clearviewport();
  s.machine.sync();
  s.machine.set_speed(speed);
  Watched w;
  int last = 0;
  if (look)
    s.display.on_present = [&](const pc::Frame& sc) {
      const int n = lit(sc);
      w.only_grew = w.only_grew && n >= last;
      last = n;
      w.most_lit_shown = std::max(w.most_lit_shown, n);
    };
  const int before = s.display.presents();
  const std::uint64_t t0 = s.display.now_ms();
  f.draw();
  w.presents = s.display.presents() - before;
  w.ms = s.display.now_ms() - t0;
  w.picture.assign(s.screen().pixels.begin(), s.screen().pixels.end());
  return w;
}

Pixels drawn_alone(int number) {
  const Watched w = watch(*figures::find(number), Speed::instant, false);
  return w.picture;
}

TEST(Pacing, InstantPresentsNothingWhileAFigureIsDrawn) {
  for (const figures::Figure& f : figures::all()) {
    const Watched w = watch(f, Speed::instant);
    EXPECT_EQ(w.presents, 0) << f.routine;
    EXPECT_EQ(w.ms, 0u) << f.routine;
  }
}

TEST(Pacing, EveryFigureGrowsFrameByFrameIntoThePictureDrawnAtOnce) {
  std::vector<std::uint64_t> times;
  for (const figures::Figure& f : figures::all()) {
    SCOPED_TRACE(f.routine);
    const Watched at_once = watch(f, Speed::instant);
    const Watched w = watch(f, Speed::vintage);
    EXPECT_EQ(w.picture, at_once.picture);
    EXPECT_TRUE(w.only_grew);
    // Frames show part of the figure along the way, never more than all of it.
    EXPECT_GT(w.presents, 10);
    EXPECT_GT(w.most_lit_shown, 0);
    EXPECT_LE(w.most_lit_shown, std::count_if(at_once.picture.begin(), at_once.picture.end(),
                                              [](auto p) { return p != 0; }));
    // A frame every 1/60 s of the drawing's time: the count follows the time.
    const double frames = static_cast<double>(w.ms) * 60 / 1000;
    EXPECT_NEAR(w.presents, frames, 2 + frames * 0.01) << w.ms << " ms";
    times.push_back(w.ms);
  }
  // A PC of the time: most figures in a few seconds, the longest in about half a minute.
  std::sort(times.begin(), times.end());
  EXPECT_GE(times[times.size() / 2], 1000u);
  EXPECT_LE(times[times.size() / 2], 8000u);
  EXPECT_GE(times.front(), 300u);
  EXPECT_LE(times.back(), 35000u);
}

TEST(Pacing, SlowTakesLongerThanVintageWithMoreFramesForEveryFigure) {
  for (const figures::Figure& f : figures::all()) {
    const Watched v = watch(f, Speed::vintage, false);
    const Watched s = watch(f, Speed::slow, false);
    EXPECT_GT(s.presents, v.presents) << f.routine;
    EXPECT_GT(s.ms, v.ms) << f.routine;
    EXPECT_LE(s.ms, 90'000u) << f.routine;
  }
}

// A display whose first presents take long (the host was busy): each of the first `slow`
// presents costs `present_ms` on its clock.
struct LaggingDisplay : display::Headless {
  using Headless::Headless;
  int slow = 0;
  std::uint64_t present_ms = 0, lag_ms = 0;
  int sleeps = 0;  // waits with time to sleep, not mere looks at the input
  void present(const pc::Frame& f) override {
    Headless::present(f);
    if (slow > 0) {
      --slow;
      lag_ms += present_ms;
    }
  }
  void wait(pc::Keyboard& kb, int timeout_ms) override {
    sleeps += timeout_ms > 0;
    Headless::wait(kb, timeout_ms);
  }
  std::uint64_t now_ms() override { return Headless::now_ms() + lag_ms; }
};

TEST(Pacing, ADrawingThatFellBehindGoesOnAtItsPaceInsteadOfHurrying) {
  const struct {
    const char* name;
    int slow;
    int most_unpaced;  // frames shown without a sleep before them, at most
  } cases[] = {{"a quick display", 0, 2}, {"five presents of 400 ms each first", 5, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LaggingDisplay d;
    d.present_ms = 400;
    pc::Machine m({.displays = {&d}, .text_input = &d});
    pc::Current current(m);
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    m.sync();
    m.set_speed(Speed::vintage);
    d.slow = c.slow;
    const int presents_before = d.presents(), sleeps_before = d.sleeps;
    const std::uint64_t t0 = d.now_ms();
    figures::find(17)->draw();  // the Koch curve: half a second at vintage
    const int presents = d.presents() - presents_before, waits = d.sleeps - sleeps_before;
    EXPECT_GT(presents, 20);
    // After the lag every frame waits for its time again; the rest of the drawing keeps its
    // half second rather than rushing to make up for the two seconds lost.
    EXPECT_GE(waits, presents - c.most_unpaced);
    EXPECT_GE(d.now_ms() - t0, 400u + d.lag_ms);
  }
}

TEST(Pacing, ADisplaySlowerThanTheFramesStillTakesTheSpeedKeyAndTheCloseAtOnce) {
  // Every present takes longer than a frame, so no frame has time left to sleep before the
  // next: the input is looked at all the same, at the first frame.
  const struct {
    const char* name;
    std::uint64_t present_ms;  // 30: a little behind each frame; 400: behind by more than
                               // the drawing catches up on, at every frame
    bool close;                // the window is closed, else the speed key is pressed
  } cases[] = {{"F9, presents of 30 ms", 30, false},
               {"F9, presents of 400 ms", 400, false},
               {"the window closed, presents of 30 ms", 30, true}};
  const Pixels at_once = drawn_alone(21);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LaggingDisplay d;
    d.present_ms = c.present_ms;
    pc::Machine m({.displays = {&d}, .text_input = &d});
    pc::Current current(m);
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    m.sync();
    m.set_speed(Speed::slow);
    d.slow = 1'000'000;
    if (c.close) {
      d.close(7);
    } else {
      d.press_speed_key();  // slow to instant
    }
    const int presents_before = d.presents();
    std::optional<int> status;
    try {
      figures::find(21)->draw();  // the Mandelbrot set: thousands of frames at slow
    } catch (const pc::ProgramExit& e) {
      status = e.status;
    }
    EXPECT_EQ(d.presents() - presents_before, 1);
    if (c.close) {
      EXPECT_EQ(status, 7);
    } else {
      EXPECT_FALSE(status);
      EXPECT_EQ(m.pace.speed(), Speed::instant);
      EXPECT_EQ(Pixels(m.screen.pixels.begin(), m.screen.pixels.end()), at_once);
    }
  }
}

TEST(Pacing, APacedPresentShowsTheStepThatPassedTheFrame) {
  // A display may skip a frame whose generation it has shown (nothing changed). Each of these
  // operations passes a frame at slow by itself: the frame presented then carries the step
  // that passed it under a new generation, and the wait after the operation presents only
  // what was not shown yet.
  static const std::string text(40, 'W');  // 40 glyphs: 20 ms at slow
  const struct {
    const char* name;
    void (*draw)();
    bool whole;    // one step: the frame shows the whole operation before the wait
    bool console;  // the frame's first text row reads the start of the text
  } cases[] = {
      {"a bar of 200 x 100 pixels", [] { bar(10, 20, 209, 119); }, true, false},
      {"text by outtextxy", [] { outtextxy(0, 300, text.c_str()); }, false, false},
      {"console text", [] { console_write(text); }, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::Session s;
    s.open();
    setfillstyle(SOLID_FILL, 12);
    s.machine.set_speed(Speed::slow);
    std::optional<std::uint64_t> shown_generation;
    pc::Frame shown;
    int repeats = 0;  // frames presented under a generation shown before
    s.display.on_present = [&](const pc::Frame& f) {
      if (f.generation == shown_generation) {
        ++repeats;
        return;
      }
      shown_generation = f.generation;
      shown = f;
    };
    s.machine.sync();
    ASSERT_EQ(lit(shown), 0);
    const int before = s.display.presents();
    c.draw();
    EXPECT_GE(s.display.presents() - before, 1);
    EXPECT_GT(lit(shown), 0);
    if (c.whole) {
      EXPECT_TRUE(shown.pixels == s.screen().pixels) << lit(shown) << " lit shown";
    }
    if (c.console) {
      const std::string row = test::text_row(shown, 0);
      EXPECT_TRUE(!row.empty() && text.starts_with(row)) << row;
    }
    s.machine.sync();
    EXPECT_TRUE(shown.pixels == s.screen().pixels) << lit(shown) << " lit shown";
    EXPECT_EQ(repeats, 0);
  }
}

// A gallery session at a speed that keeps the screen at every beep, and the most keys waiting
// in the queue at a present.
struct PacedRun : test::Session {
  std::vector<Pixels> at_beep;
  std::vector<std::uint64_t> beep_ms;
  std::size_t most_queued = 0;  // the most keys waiting in the queue at a present
  int status = -1;

  PacedRun(std::string_view keys, Speed speed, int speed_keys_after = 0) : Session(keys) {
    for (int i = 0; i < speed_keys_after; ++i) display.press_speed_key();
    machine.set_speed(speed);
    display.on_tone = [&](int hz) {
      if (hz != 1000) return;
      at_beep.emplace_back(screen().pixels.begin(), screen().pixels.end());
      beep_ms.push_back(display.now_ms());
    };
    display.on_present = [&](const pc::Frame&) {
      most_queued = std::max(most_queued, machine.kb.size());
    };
    status = gallery_main();
  }
};

TEST(Pacing, KeysTypedWhileDrawingWaitAndTheFirstStartsTheNextEntryAfterTheBeep) {
  // "5", Enter, "0", Enter are typed while the Mandelbrot set is drawn: they wait in the
  // queue; after the beep the orbits (5) are drawn, then 0 ends the gallery.
  PacedRun r("21\n5\n0\n", Speed::vintage);
  EXPECT_EQ(r.status, 0);
  EXPECT_GE(r.most_queued, 4u);
  ASSERT_EQ(r.at_beep.size(), 3u);
  EXPECT_EQ(r.at_beep[0], drawn_alone(21));
  EXPECT_EQ(r.at_beep[1], drawn_alone(5));
  // Each figure took its vintage time on the virtual clock before its beep.
  EXPECT_GT(r.beep_ms[0], 10'000u);
  EXPECT_GT(r.beep_ms[1] - r.beep_ms[0], 10'000u);
}

TEST(Pacing, TheSpeedKeyStepsThroughTheSpeedsAndInstantFinishesTheFigureAtOnce) {
  // Two presses while the Mandelbrot set is drawn at vintage: slow, then instant.
  // The input ends there, so the gallery draws the set once more and ends.
  PacedRun r("21\n", Speed::vintage, 2);
  ASSERT_EQ(r.at_beep.size(), 2u);
  EXPECT_EQ(r.at_beep[0], drawn_alone(21));
  EXPECT_EQ(r.machine.pace.speed(), Speed::instant);
  EXPECT_EQ(r.frame().speed, Speed::instant);
  // The menu's frames and the first of the figure's, then the rest at once.
  EXPECT_LT(r.beep_ms[0], 1000u);

  PacedRun once("21\n", Speed::vintage, 1);
  EXPECT_EQ(once.machine.pace.speed(), Speed::slow);
  EXPECT_EQ(once.frame().speed, Speed::slow);
  EXPECT_GT(once.beep_ms[0], 40'000u);  // the Mandelbrot set at the slow pace
}

}  // namespace

// Whole sessions of the gallery on the headless display, as a person at the keyboard meets
// them: what is typed, what the screen shows, the beeps, the exit status.
#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "drawing/call_log.h"
#include "drawing/grafica.h"
#include "figures/figures.h"
#include "gallery/gallery.h"
#include "pc/random.h"
#include "session.h"

namespace {

using Rows = std::array<std::string, 30>;

// A session that keeps, for every pass, the screen shown when the beep starts and the console
// text as last seen while a line was being typed in that pass (none when no line was read).
struct GalleryRun : test::Session {
  std::vector<std::vector<std::uint8_t>> at_beep;
  std::vector<std::optional<Rows>> typed;
  std::optional<Rows> first_menu;
  int status = -1;
  std::vector<drawing::Call> calls;  // the world-level calls of the whole run, when recorded

  explicit GalleryRun(std::string_view keys, bool record = false, int present_ms = 0)
      : Session(keys) {
    display.present_ms = present_ms;
    std::optional<Rows> last;
    std::vector<std::uint8_t> shown;
    display.on_present = [&](const pc::Frame& sc) {
      shown.assign(sc.pixels.begin(), sc.pixels.end());
      if (sc.cursor.visible) {
        Rows rows;
        for (int r = 0; r < 30; ++r) rows[r] = test::text_row(sc, r);
        last = rows;
        if (!first_menu) first_menu = rows;
      }
    };
    display.on_tone = [&](int hz) {
      if (hz != 1000) return;
      at_beep.push_back(shown);
      typed.push_back(last);
      last.reset();
    };
    std::optional<drawing::CallLog> log;
    if (record) log.emplace();
    status = gallery_main();
    if (log) calls = log->calls;
  }
};

// What a figure alone draws on a cleared screen under the standard palette, the generator
// seeded with `seed` first when one is given.
std::vector<std::uint8_t> drawn_alone(int number, std::optional<std::uint32_t> seed = {}) {
  test::Session s;
  if (seed) pc::seed_random(*seed);
  s.open();
  grafica_palette(0, 0);
  if (const figures::Figure* f = figures::find(number)) f->draw();
  return {s.screen().pixels.begin(), s.screen().pixels.end()};
}

TEST(Menu, TextsStandWhereTheyShould) {
  GalleryRun r("0\n ");
  ASSERT_TRUE(r.first_menu);
  const Rows& m = *r.first_menu;
  EXPECT_EQ(m[4], "    FRACTALS:   VORTANIQ");
  EXPECT_EQ(m[5], "");
  EXPECT_EQ(m[6], "0  .. Uscita");
  EXPECT_EQ(m[7], "1  .. Archimedes Spiral");
  EXPECT_EQ(m[13], "17 .. Koch Curve");
  EXPECT_EQ(m[14], "20 .. Logarithmic Spiral");
  EXPECT_EQ(m[24], "38 ... Structure Of A Ternary Tree");
  EXPECT_EQ(m[25], "Fractal :");  // the blank after the colon is trailing
  ASSERT_TRUE(r.typed.at(0));
  EXPECT_EQ((*r.typed[0])[25], "Fractal : 0");
  EXPECT_FALSE(r.frame().cursor.visible);
}

TEST(Session, EntryZeroBeepsWaitsAndEnds) {
  GalleryRun r("0\nk");
  EXPECT_EQ(r.status, 0);
  ASSERT_GE(r.display.tones().size(), 2u);
  EXPECT_EQ(r.display.tones()[0].second, 1000);
  EXPECT_EQ(r.display.tones()[1].second, 0);
  EXPECT_EQ(r.display.tones()[1].first - r.display.tones()[0].first, 100u) << "100 ms";
  ASSERT_EQ(r.at_beep.size(), 1u);
  EXPECT_EQ(r.at_beep[0], std::vector<std::uint8_t>(640 * 480, 0)) << "a blank screen";
  EXPECT_EQ(r.machine.kb.size(), 1u) << "the last key stays in the queue";
  EXPECT_FALSE(r.display.started()) << "graphics closed";
}

// A present that takes long (software rendering on a busy machine) comes before the beep, which
// lasts its 100 ms all the same, and the figure is on the screen when it starts.
TEST(Session, TheBeepLastsItsTimeHoweverLongPresentingTakes) {
  for (int present_ms : {0, 30, 330}) {
    GalleryRun r("17\n0\nk", false, present_ms);
    SCOPED_TRACE(present_ms);
    EXPECT_EQ(r.status, 0);
    const auto& tones = r.display.tones();
    ASSERT_EQ(tones.size(), 5u);  // two beeps, and the silence of closing
    for (std::size_t i = 0; i + 1 < 4; i += 2) {
      EXPECT_EQ(tones[i].second, 1000);
      EXPECT_EQ(tones[i + 1].second, 0);
      EXPECT_EQ(tones[i + 1].first - tones[i].first, 100u) << "beep " << i / 2;
    }
    ASSERT_EQ(r.at_beep.size(), 2u);
    EXPECT_TRUE(r.at_beep[0] == drawn_alone(17)) << "the Koch curve shows when its beep starts";
  }
}

// The page's ?seed=N: randomize() takes the fixed seed instead of the clock's.
TEST(Session, FixedSeedTakesThePlaceOfTheClock) {
  for (int number : {2, 11, 33}) {
    for (std::uint32_t seed : {7u, 4294967295u}) {
      display::Headless d(std::to_string(number) + "\n0\n ");
      std::vector<std::uint8_t> shown, at_beep;
      d.on_present = [&](const pc::Frame& f) { shown.assign(f.pixels.begin(), f.pixels.end()); };
      d.on_tone = [&](int hz) {
        if (at_beep.empty() && hz == 1000) at_beep = shown;
      };
      std::ostringstream out;
      {
        pc::Machine m(
            {.displays = {&d}, .text_input = &d, .text_output = &out, .fixed_seed = seed});
        pc::Current current(m);
        EXPECT_EQ(gallery_main(), 0);
      }
      EXPECT_TRUE(at_beep == drawn_alone(number, seed)) << number << " seed " << seed;
      EXPECT_FALSE(at_beep == drawn_alone(number, seed + 1)) << number << " seed " << seed;
    }
  }
}

TEST(Session, NumbersWithNoRoutineDrawNothing) {
  std::string keys;
  const std::vector<int> none = {3,  4,  6,  7,  8,  9,  10, 13, 14, 15,  18,    19,    22,
                                 23, 24, 27, 28, 30, 32, 36, 39, -1, 100, 32767, -32768};
  for (int n : none) keys += std::to_string(n) + "\n ";
  keys += "0\n ";
  GalleryRun r(keys, /*record=*/true);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.beeps(), static_cast<int>(none.size()) + 1);
  EXPECT_TRUE(r.calls.empty());
  for (const auto& screen : r.at_beep) EXPECT_EQ(screen, std::vector<std::uint8_t>(640 * 480, 0));
}

// Entries and the figure numbers whose drawings the beeps show, in order.
struct EntryCase {
  const char* keys;
  std::vector<int> drawn;  // one per pass; 0 for a blank screen
  const char* why;
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.why; }

class Entries : public ::testing::TestWithParam<EntryCase> {};

TEST_P(Entries, DrawWhatTheNumberSelects) {
  const EntryCase& c = GetParam();
  GalleryRun r(c.keys);
  EXPECT_EQ(r.status, 0) << c.why;
  ASSERT_EQ(r.at_beep.size(), c.drawn.size()) << c.why;
  for (std::size_t i = 0; i < c.drawn.size(); ++i)
    EXPECT_TRUE(r.at_beep[i] == drawn_alone(c.drawn[i])) << c.why << ": pass " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Menu, Entries,
    ::testing::Values(
        EntryCase{"021\n 0\n ", {17, 0}, "octal 21 is the Koch curve"},
        EntryCase{"0x1A\n 0\n ", {26, 0}, "hex 1A is Mira's system"},
        EntryCase{"017\n 0\n ", {0, 0}, "octal 17 is 15, no routine"},
        EntryCase{"08\n", {0}, "a leading 0 before 8 reads as 0 and ends"},
        EntryCase{"65537\n 0\n ", {1, 0}, "the low 16 bits of 2^16 + 1"},
        EntryCase{"-65535\n 0\n ", {1, 0}, "1 - 2^16"},
        EntryCase{"5abc\n0\n ", {5, 5, 0}, "the letters fail the next read: entry 5 once more"},
        EntryCase{"1 20\n 0\n ", {1, 20, 0}, "two numbers on one line"},
        EntryCase{"17\n34\n0\n ", {17, 34, 0}, "a digit leaving a figure starts the entry"},
        EntryCase{"abc\n", {0}, "a first entry that is not a number ends as entry 0"},
        EntryCase{"", {0}, "no input at all"},
        EntryCase{"20\n", {20, 20}, "input ends: the last choice once more, then the end"},
        EntryCase{"\n\n\n38\n0\n ", {38, 0}, "empty lines only move the cursor"}));

TEST(Session, TwoNumbersOnOneLineTakeTheSecondWithoutReading) {
  GalleryRun r("1 2\n 0\n ");
  ASSERT_EQ(r.typed.size(), 3u);
  ASSERT_TRUE(r.typed[0]);
  EXPECT_EQ((*r.typed[0])[25], "Fractal : 1 2");
  EXPECT_FALSE(r.typed[1]) << "the second pass reads 2 from the buffer, without a line";
  ASSERT_TRUE(r.typed[2]);
  EXPECT_EQ((*r.typed[2])[25], "Fractal :  0") << "the space that left the figure stays in front";
}

TEST(Session, DigitLeavingAFigureIsTheFirstOfTheNextEntry) {
  GalleryRun r("17\n34\n0\n ");
  ASSERT_EQ(r.typed.size(), 3u);
  ASSERT_TRUE(r.typed[1]);
  EXPECT_EQ((*r.typed[1])[25], "Fractal : 34") << "the key is echoed as if typed";
}

TEST(Session, NoKeySequenceCrashesOrHangs) {
  std::string keys = std::string(5000, '9') + "\n" + std::string("\0\x01\x07\x1b[A\t\r\x7f", 9) +
                     "\n-\n+\n0x\n" + std::string(300, '\b') + "1\n";
  for (int c = 0; c < 256; ++c) keys += static_cast<char>(c);
  keys += "\n0\n";
  test::Session s(keys);
  EXPECT_EQ(gallery_main(), 0);
}

TEST(Session, FailedStartUp) {
  test::Session s("k", /*detected=*/false);
  EXPECT_EQ(gallery_main(), 1);
  EXPECT_EQ(s.out.str(), "Graphics error: Graphics hardware not detected\nPress any key to halt:");
}

// A display whose wait raises a floating-point fault, as a figure's arithmetic would.
struct FaultingDisplay : display::Headless {
  void wait(pc::Keyboard&, int) override { throw pc::FloatingPointFault("test fault"); }
};

TEST(Session, FloatingPointFaultClosesGraphicsAndFails) {
  FaultingDisplay d;
  pc::Machine m({.displays = {&d}});
  pc::Current current(m);
  // Standard error read back through its stream buffer, which works under node too (gtest's
  // capture redirects the file descriptor, which WebAssembly builds do not have).
  std::ostringstream err;
  std::streambuf* saved = std::cerr.rdbuf(err.rdbuf());
  const int status = gallery_main();
  std::cerr.rdbuf(saved);
  EXPECT_EQ(status, kFloatingPointFaultStatus);
  EXPECT_EQ(err.str(), "vortaniq: test fault\n");
  EXPECT_FALSE(d.started());
}

}  // namespace

// The machine: one owner for a run's state, the published frame every display reads, and
// the exit event by which a display ends the program.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "drawing/call_log.h"
#include "drawing/world.h"
#include "gallery/gallery.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/random.h"
#include "session.h"

namespace {

// The text of a frame's row as its valid cells give it: '#' for a cell that is not valid.
std::string grid_row(const pc::Frame& f, int row) {
  std::string text;
  for (int col = 0; col < pc::kTextCols; ++col) {
    const pc::TextCell& c = f.cell(col, row);
    text += c.valid ? static_cast<char>(c.ch) : '#';
  }
  return text.substr(0, text.find_last_not_of('#') + 1);
}

// A delay ends at its own end time: presenting the changed screen on the way is part of it,
// and one that takes longer than the delay leaves nothing more to wait.
TEST(Delay, EndsAtItsEndTimeWhateverPresentingTook) {
  for (int present_ms : {0, 30, 330}) {
    test::Session s;
    s.display.present_ms = present_ms;
    s.open();
    putpixel(5, 7, 15);
    const std::uint64_t start = s.display.now_ms();
    delay(100);
    EXPECT_EQ(s.display.now_ms() - start, present_ms > 100 ? 330u : 100u) << present_ms;
    EXPECT_EQ(s.display.presents(), 1);
  }
}

TEST(Frame, GridHoldsWhatTheConsoleWroteWhileItsPixelsLast) {
  test::Session s;
  s.open();
  gotoxy(3, 2);
  console_write("Ab c");
  const pc::Frame& f = s.frame();
  EXPECT_EQ(grid_row(f, 1), "##Ab c");
  EXPECT_EQ(grid_row(f, 0), "") << "cells the console never wrote are not text";
  EXPECT_EQ(f.cell(2, 1).color, pc::kTextColor);
  EXPECT_EQ(f.colors, s.screen().colors());
  EXPECT_EQ(f.generation, s.screen().generation);

  const int was = s.screen().at(3 * 8 + 2, 16 + 5);
  putpixel(3 * 8 + 2, 16 + 5, 9);  // into the 'b'
  EXPECT_EQ(grid_row(s.frame(), 1), "##A# c") << "overdrawn text is pixels";
  putpixel(3 * 8 + 2, 16 + 5, was);  // the glyph is whole again
  EXPECT_EQ(grid_row(s.frame(), 1), "##Ab c");
  putpixel(4 * 8, 16, 15);  // a lit pixel in the blank cell
  EXPECT_EQ(grid_row(s.frame(), 1), "##Ab#c");
  clearviewport();
  EXPECT_EQ(grid_row(s.frame(), 1), "#### ")
      << "a cleared glyph is no longer its character; a blank stays blank";
}

TEST(Frame, GridScrollsWithTheTextAndStartsEmptyWithGraphics) {
  test::Session s;
  s.open();
  for (int i = 0; i < 31; ++i) console_write("r" + std::to_string(i) + "\n");
  const pc::Frame& f = s.frame();
  EXPECT_EQ(grid_row(f, 0), "r2");
  EXPECT_EQ(grid_row(f, 28), "r30");
  EXPECT_EQ(grid_row(f, 29), "");
  s.open();  // graphics again: a blank screen, no text
  for (int row = 0; row < pc::kTextRows; ++row) EXPECT_EQ(grid_row(s.frame(), row), "") << row;
}

TEST(Frame, CursorShowsOnlyWhileALineIsTyped) {
  test::Session s("12\n");
  s.open();
  std::vector<pc::Cursor> seen;
  s.display.on_present = [&](const pc::Frame& f) { seen.push_back(f.cursor); };
  console_write("Fractal : ");
  short v = 0;
  ASSERT_EQ(pc::read_int(v), pc::ReadResult::ok);
  EXPECT_EQ(v, 12);
  // Before each key: at the prompt, behind the 1, behind the 2.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], (pc::Cursor{10, 0, true}));
  EXPECT_EQ(seen[1], (pc::Cursor{11, 0, true}));
  EXPECT_EQ(seen[2], (pc::Cursor{12, 0, true}));
  EXPECT_FALSE(s.frame().cursor.visible) << "no cursor once the line is read";
  int col = 0, row = 0;
  EXPECT_FALSE(s.frame().cursor_cell(&col, &row));
}

TEST(Frame, CursorCoversTheSameRowsForEveryRenderer) {
  pc::Frame f;
  f.cursor = {79, 29, true};
  std::vector<std::pair<int, int>> px;
  pc::for_cursor_pixels(f, [&](int x, int y) { px.emplace_back(x, y); });
  ASSERT_EQ(px.size(), 16u);
  EXPECT_EQ(px.front(), (std::pair{632, 29 * 16 + 13}));
  EXPECT_EQ(px.back(), (std::pair{639, 29 * 16 + 14}));
  f.cursor.row = 30;  // off the grid
  px.clear();
  pc::for_cursor_pixels(f, [&](int x, int y) { px.emplace_back(x, y); });
  EXPECT_TRUE(px.empty());
}

// ---- Exit events ------------------------------------------------------------------------

TEST(ExitEvent, GoesBeforeTheKeysStillQueued) {
  test::Session s;
  s.open();
  s.machine.kb.push_text("ab");
  s.machine.kb.push_exit(4);
  s.machine.kb.push_exit(9);  // the first one counts
  try {
    getch();
    ADD_FAILURE() << "getch returned with an exit event queued";
  } catch (const pc::ProgramExit& e) {
    EXPECT_EQ(e.status, 4);
  }
  EXPECT_THROW(kbhit(), pc::ProgramExit);
  EXPECT_EQ(s.machine.kb.size(), 2u) << "no key was taken";
}

struct CloseCase {
  const char* keys;  // typed before the display goes away
  int status;
  const char* why;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.why; }

class ClosedDisplay : public ::testing::TestWithParam<CloseCase> {};

// The gallery ends with the display's status wherever it waits, and closes graphics.
TEST_P(ClosedDisplay, EndsTheGalleryWithItsStatus) {
  test::Session s(GetParam().keys);
  s.display.close(GetParam().status);
  s.display.type("0\n ");  // never reached
  EXPECT_EQ(gallery_main(), GetParam().status);
  EXPECT_FALSE(s.display.started()) << "graphics is closed";
  EXPECT_EQ(s.display.keys_left(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Waits, ClosedDisplay,
                         ::testing::Values(CloseCase{"", 5, "at the empty prompt"},
                                           CloseCase{"1", 130, "in the middle of a typed number"},
                                           CloseCase{"17\n", 7, "while the figure's beep sounds"},
                                           CloseCase{"17\n\n", 143,
                                                     "at the next prompt, after a key"}));

// ---- One owner --------------------------------------------------------------------------

TEST(Machine, EachStartsAfreshWithNothingToReset) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    test::Session s;
    const pc::World& w = drawing::world();
    EXPECT_EQ(w.lx, 0);
    EXPECT_EQ(w.ax, 0);
    EXPECT_EQ(w.xto, 0);
    EXPECT_EQ(w.yto, 0);
    EXPECT_EQ(w.recorder, nullptr);
    EXPECT_EQ(pc::next_random(), 16838) << "the generator from its start state";
    EXPECT_EQ(s.machine.con.col, 0);
    // Leave everything changed for the next run.
    s.open();
    f_window(0, 0, 64, 48);
    f_line(1, 2, 3, 4);
    gotoxy(20, 10);
    s.machine.kb.push('x');
  }
}

TEST(Machine, CurrentIsScopedAndRestoresTheOneBefore) {
  test::Session outer;
  f_window(0, 0, 64, 48);
  {
    pc::Machine inner;
    pc::Current current(inner);
    EXPECT_EQ(&pc::machine(), &inner);
    EXPECT_EQ(drawing::world().lx, 0);
    drawing::CallLog log;
    f_window(0, 0, 6.4, 4.8);
    EXPECT_EQ(log.calls.size(), 1u);
  }
  EXPECT_EQ(&pc::machine(), &outer.machine);
  EXPECT_EQ(drawing::world().lx, 10) << "the inner machine's map stayed its own";
  EXPECT_EQ(drawing::world().recorder, nullptr);
}

TEST(MachineDeathTest, NoneCurrentIsAProgrammingError) {
  // WebAssembly under node cannot fork a dying child: there the check is left out.
  EXPECT_DEATH_IF_SUPPORTED(getcolor(), "no machine current");
}

}  // namespace

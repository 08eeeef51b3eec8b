// The console: text on the screen, typed lines with echo and Backspace, and reading the menu
// number by the rules of an integer extraction.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pc/console.h"
#include "session.h"

namespace {

using pc::ReadResult;

TEST(Console, WritesAtTheCursorWithLineBreaks) {
  test::Session s;
  s.open();
  gotoxy(5, 5);
  console_write("Ab\nc");
  EXPECT_EQ(test::text_row(s.screen(), 4), "    Ab");
  EXPECT_EQ(test::text_row(s.screen(), 5), "c") << "a line break returns to column 1";
  EXPECT_EQ(s.machine.con.col, 1);
}

TEST(Console, ScrollsUpOneRowPastTheLastRow) {
  test::Session s;
  s.open();
  for (int i = 0; i < 31; ++i) console_write("row " + std::to_string(i) + "\n");
  // 31 lines and the final break: the screen moved up twice.
  EXPECT_EQ(test::text_row(s.screen(), 0), "row 2");
  EXPECT_EQ(test::text_row(s.screen(), 28), "row 30");
  EXPECT_EQ(test::text_row(s.screen(), 29), "");
  EXPECT_EQ(s.machine.con.row, 29);
  console_write(std::string(81, 'x'));  // wraps at column 80
  EXPECT_EQ(test::text_row(s.screen(), 28), std::string(80, 'x'));
  EXPECT_EQ(test::text_row(s.screen(), 29), "x");
}

TEST(Console, TypedLineIsEchoedAndBackspaceEdits) {
  test::Session s(
      "12\b3\x7f"
      "4\n");
  s.open();
  console_write("Fractal : ");
  short v = -1;
  EXPECT_EQ(pc::read_int(v), ReadResult::ok);
  EXPECT_EQ(v, 14);
  EXPECT_EQ(test::text_row(s.screen(), 0), "Fractal : 14");
  EXPECT_EQ(s.machine.con.row, 1) << "Enter moves to the next row";
}

TEST(Console, BackspaceAfterAWrapReturnsToTheRowAbove) {
  test::Session s(std::string(75, '7') + "\b\b\n");
  s.open();
  console_write("Fractal : ");  // 10 columns: the typed line wraps after 70
  short v = 0;
  EXPECT_EQ(pc::read_int(v), ReadResult::ok);
  EXPECT_EQ(test::text_row(s.screen(), 0), "Fractal : " + std::string(70, '7'));
  EXPECT_EQ(test::text_row(s.screen(), 1), std::string(3, '7'));
}

TEST(Console, KeysWithoutACharacterNeverJoinTheLine) {
  test::Session s;
  s.display.press_nochar();
  s.display.type("2\n");
  s.open();
  EXPECT_TRUE(kbhit()) << "a key without a character ends a wait for a key";
  short v = 0;
  EXPECT_EQ(pc::read_int(v), ReadResult::ok);
  EXPECT_EQ(v, 2);
}

TEST(Console, KbhitLeavesTheKeyAndGetchTakesIt) {
  test::Session s("q");
  s.open();
  EXPECT_TRUE(kbhit());
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(s.machine.kb.size(), 1u);
  EXPECT_EQ(getch(), 'q');
  EXPECT_TRUE(kbhit()) << "at the end of input a wait ends at once";
  EXPECT_EQ(getch(), -1);
  EXPECT_EQ(test::text_row(s.screen(), 0), "") << "getch does not echo";
}

// One typed line, and the values the successive reads give from it.
struct ReadCase {
  std::string typed;
  std::vector<int> values;  // one per successful read, in order
  ReadResult last;          // the result of the read after them
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  for (unsigned char ch : c.typed) {
    if (ch == '\n')
      *os << "\\n";
    else if (ch < 32 || ch > 126)
      *os << "\\x" << std::hex << int(ch) << std::dec;
    else
      *os << ch;
  }
}

class ReadInt : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadInt, ReadsLikeAnIntegerLiteral) {
  const ReadCase& c = GetParam();
  test::Session s(c.typed);
  s.open();
  for (int expected : c.values) {
    short v = -999;
    ASSERT_EQ(pc::read_int(v), ReadResult::ok) << c.typed;
    EXPECT_EQ(v, expected) << c.typed;
  }
  short v = -999;
  EXPECT_EQ(pc::read_int(v), c.last) << c.typed;
  EXPECT_EQ(v, -999) << "a failed read leaves the value alone";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ReadInt,
    ::testing::Values(
        ReadCase{"17\n", {17}, ReadResult::ended}, ReadCase{"021\n", {17}, ReadResult::ended},
        ReadCase{"0x1A\n", {26}, ReadResult::ended}, ReadCase{"0X1a\n", {26}, ReadResult::ended},
        ReadCase{"017\n", {15}, ReadResult::ended},
        ReadCase{"08\n", {0, 8}, ReadResult::ended},  // a lone 0, then the 8 stays
        ReadCase{"09\n", {0, 9}, ReadResult::ended}, ReadCase{"65537\n", {1}, ReadResult::ended},
        ReadCase{"-65535\n", {1}, ReadResult::ended},  // 1 - 2^16
        ReadCase{"-1\n", {-1}, ReadResult::ended}, ReadCase{"+34\n", {34}, ReadResult::ended},
        ReadCase{"40000\n", {40000 - 65536}, ReadResult::ended},
        // 2^32 + 5 wraps in 32 bits to 5; twenty digits wrap as well (mod 2^32, then 16 bits).
        ReadCase{"4294967301\n", {5}, ReadResult::ended},
        ReadCase{"12345678901234567890\n", {2770}, ReadResult::ended},
        ReadCase{"5abc\n", {5}, ReadResult::failed}, ReadCase{"1 2\n", {1, 2}, ReadResult::ended},
        ReadCase{"\n\n \t 3\n", {3}, ReadResult::ended},  // empty lines are skipped
        ReadCase{"abc\n", {}, ReadResult::failed}, ReadCase{"- 5\n", {}, ReadResult::failed},
        ReadCase{"0x\n", {}, ReadResult::failed}, ReadCase{"0xg\n", {}, ReadResult::failed},
        ReadCase{"", {}, ReadResult::ended},
        ReadCase{"7", {7}, ReadResult::ended},  // a last line without Enter still counts
        ReadCase{std::string("\0\x01\x1b[A\n", 6), {}, ReadResult::failed}));

TEST(ReadIntRecovery, AFailedReadDropsTheRestOfItsLine) {
  test::Session s("5abc 9\n12\n");
  s.open();
  short v = 0;
  EXPECT_EQ(pc::read_int(v), ReadResult::ok);
  EXPECT_EQ(pc::read_int(v), ReadResult::failed);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(pc::read_int(v), ReadResult::ok) << "input resumes on the next line";
  EXPECT_EQ(v, 12);
}

TEST(ReadIntRecovery, VeryLongLinesAreCutAtTheConsoleLimit) {
  test::Session s(std::string(100000, '1') + "\n0\n");
  s.open();
  short v = 0;
  EXPECT_EQ(pc::read_int(v), ReadResult::ok);
  EXPECT_EQ(s.machine.con.line.size(), static_cast<std::size_t>(pc::kMaxLine) + 1);
  EXPECT_EQ(pc::read_int(v), ReadResult::ok);
  EXPECT_EQ(v, 0);
}

// A headless display that says its wait wakes for every event, and keeps the timeouts it is
// asked to wait for.
struct WakingDisplay : display::Headless {
  using Headless::Headless;
  std::vector<int> timeouts;
  void wait(pc::Keyboard& kb, int timeout_ms) override {
    timeouts.push_back(timeout_ms);
    Headless::wait(kb, timeout_ms);
  }
  int kbhit_sleep_ms() const override { return sleep_ms; }
  int sleep_ms = -1;
};

TEST(Console, KbhitSleepsAsLongAsTheDisplaySays) {
  for (const int sleep : {-1, 50}) {
    WakingDisplay d("");
    d.sleep_ms = sleep;
    pc::Machine m({.displays = {&d}, .text_input = &d});
    pc::Current current(m);
    int dr = DETECT, mode = 0;
    initgraph(&dr, &mode, "");
    d.timeouts.clear();
    EXPECT_TRUE(kbhit()) << "at the end of input";
    EXPECT_EQ(d.timeouts, std::vector<int>{sleep});
  }
}

}  // namespace

// The pure parts of the terminal display: decoding keys from raw terminal input, reading the
// console text back from the frame, fitting the screen into a terminal and shrinking it
// without losing lit pixels, and choosing what to show from the environment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/terminal/caps.h"
#include "display/terminal/keys.h"
#include "display/terminal/layout.h"
#include "display/terminal/text.h"
#include "drawing/grafica.h"
#include "pc/console.h"
#include "pc/graphics.h"
#include "session.h"

namespace {

using namespace display::term;

KeyEvent ch(int c) { return {KeyKind::character, c}; }
KeyEvent fn(int n) { return {KeyKind::function, n}; }
KeyEvent sfn(int n) { return {KeyKind::function, n, true}; }  // with Shift
const KeyEvent kNo{KeyKind::nochar, 0};

std::vector<KeyEvent> decode(std::string_view bytes) {
  KeyDecoder d;
  std::vector<KeyEvent> out;
  d.feed(bytes, out);
  d.flush(out);
  return out;
}

struct KeyCase {
  const char* what;
  std::string bytes;
  std::vector<KeyEvent> keys;
};

TEST(TerminalKeys, DecodeAsTheKeyboardQueueWantsThem) {
  const std::vector<KeyCase> cases = {
      {"printable", "a7 ", {ch('a'), ch('7'), ch(' ')}},
      {"Enter as CR and as LF", "\r\n", {ch('\n'), ch('\n')}},
      {"Backspace as DEL and as BS", "\x7f\x08", {ch('\b'), ch('\b')}},
      {"Tab", "\t", {ch('\t')}},
      {"arrow", "\x1b[A", {kNo}},
      {"arrow with Ctrl, then a digit", "\x1b[1;5C7", {kNo, ch('7')}},
      {"function key F5", "\x1b[15~", {fn(5)}},
      {"function key F1 (SS3)", "\x1bOP", {fn(1)}},
      {"Insert", "\x1b[2~", {kNo}},
      {"Alt+x", "\x1bx", {kNo}},
      {"Escape then an arrow", "\x1b\x1b[B", {kNo, kNo}},
      {"lone Escape", "\x1b", {kNo}},
      {"UTF-8 e acute is Latin-1 0xE9", "\xc3\xa9", {ch(0xe9)}},
      {"UTF-8 outside Latin-1", "\xe2\x82\xac", {kNo}},
      {"UTF-8 C1 control", "\xc2\x85", {kNo}},
      {"UTF-8 cut short by an ASCII byte", "\xc3(", {kNo, ch('(')}},
      {"UTF-8 overlong", "\xe0\x80", {kNo, kNo}},
      {"invalid byte", "\xff", {kNo}},
      {"Ctrl+C", "\x03", {{KeyKind::interrupt, 0}}},
      {"Ctrl+D", "\x04", {{KeyKind::end_of_input, 0}}},
      {"Ctrl+Z", "\x1a", {{KeyKind::suspend, 0}}},
      {"Ctrl+backslash", "\x1c", {{KeyKind::quit, 0}}},
      {"the focus back, and gone", "\x1b[I\x1b[O7", {{KeyKind::focus, 0}, ch('7')}},
      {"other Ctrl keys", "\x01\x1e", {kNo, kNo}},
      {"device attributes answer", "\x1b[?62;4;22c", {}},
      {"cell size answer, then a key", "\x1b[6;16;8t1", {ch('1')}},
      {"DCS answer ended by ST", "\x1bP>|xterm(390)\x1b\\", {}},
      {"OSC answer ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07q", {ch('q')}},
      // Ctrl+C counts at once wherever it comes, even inside an unfinished sequence.
      {"Ctrl+C in an unfinished OSC string", "\x1b]0;abc\x03q", {{KeyKind::interrupt, 0}, ch('q')}},
      {"Ctrl+C after a string's ESC", "\x1bP1$r\x1b\x03", {{KeyKind::interrupt, 0}}},
      {"Ctrl+C in an unfinished CSI", "\x1b[1;\x03", {kNo, {KeyKind::interrupt, 0}}},
      {"Ctrl+C after ESC", "\x1b\x03", {kNo, {KeyKind::interrupt, 0}}},
      {"Ctrl+C in UTF-8", "\xe2\x82\x03", {kNo, {KeyKind::interrupt, 0}}},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

// The control keys as stty set them: interrupt on Ctrl+K, no quit key, suspend on Ctrl+Y; the
// default keys are then no more than Ctrl keys. A key set to DEL takes it from Backspace (BS
// stays); one set to a printable character or ESC is left to what that is.
TEST(TerminalKeys, TheControlKeysAreTheTerminalsSettings) {
  auto decode_with = [](ControlKeys keys, std::string_view bytes) {
    KeyDecoder d(false, keys);
    std::vector<KeyEvent> out;
    d.feed(bytes, out);
    d.flush(out);
    return out;
  };
  const KeyEvent intr{KeyKind::interrupt, 0}, susp{KeyKind::suspend, 0},
      eof{KeyKind::end_of_input, 0}, quit{KeyKind::quit, 0};
  EXPECT_EQ(decode_with({0x0b, 0, 0x19, 0x04}, "\x0b\x03\x1c\x19\x1a\x04"),
            (std::vector<KeyEvent>{intr, kNo, kNo, susp, kNo, eof}));
  EXPECT_EQ(decode_with({0x0b, 0, 0x19, 0x04}, "\x1b]0;t\x0b"), (std::vector<KeyEvent>{intr}))
      << "the interrupt key set ends a string too";
  EXPECT_EQ(decode_with({0x7f, 0x1c, 0x1a, 0x04}, "\x7f\x08"),
            (std::vector<KeyEvent>{intr, ch('\b')}));
  EXPECT_EQ(decode_with({'q', 0x1b, 0x1a, 0x04}, "q\x1b"), (std::vector<KeyEvent>{ch('q'), kNo}));
  EXPECT_EQ(decode_with({}, "\x1c"), (std::vector<KeyEvent>{quit}));
}

// F1 to F12 as each terminal sends them: xterm, and tmux and GNU screen to the programs in them
// (SS3 for F1..F4, the VT220's CSI n ~ from F5 on); kitty's legacy encoding (xterm's, with
// CSI 13 ~ for a modified F3); rxvt and PuTTY (CSI 11~..14~); the Linux console (ESC [ [ A..E
// for F1..F5).
TEST(TerminalKeys, FunctionKeysOfEveryTerminal) {
  const std::vector<KeyCase> cases = {
      {"xterm, tmux, kitty F1..F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {fn(1), fn(2), fn(3), fn(4)}},
      {"F5..F12",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {fn(5), fn(6), fn(7), fn(8), fn(9), fn(10), fn(11), fn(12)}},
      {"rxvt, PuTTY F1..F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {fn(1), fn(2), fn(3), fn(4)}},
      {"Linux console F1..F5",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {fn(1), fn(2), fn(3), fn(4), fn(5)}},
      {"Linux console F1, then a digit", "\x1b[[A1", {fn(1), ch('1')}},
      {"CSI F1..F4 without parameters", "\x1b[P\x1b[Q\x1b[R\x1b[S", {fn(1), fn(2), fn(3), fn(4)}},
      // Of the modifiers only Shift is kept.
      {"xterm Shift+F1, Ctrl+F4", "\x1b[1;2P\x1b[1;5S", {sfn(1), fn(4)}},
      {"Shift+F5, Ctrl+Alt+F12", "\x1b[15;2~\x1b[24;7~", {sfn(5), fn(12)}},
      {"Ctrl+Shift+F2, Shift+Alt+F8", "\x1b[1;6Q\x1b[19;4~", {sfn(2), sfn(8)}},
      {"kitty Shift+F3, old and new", "\x1b[1;2R\x1b[13;2~", {sfn(3), sfn(3)}},
      {"a modifier with a sub-parameter", "\x1b[15;2:1~", {sfn(5)}},
      {"an event type but no modifier", "\x1b[15:1~", {fn(5)}},
      // The Linux console's F13 to F20 are its Shift+F3 to Shift+F10.
      {"Linux console Shift+F3, Shift+F8, Shift+F10",
       "\x1b[25~\x1b[32~\x1b[34~",
       {sfn(3), sfn(8), sfn(10)}},
      // Everything else stays one key without a character.
      {"the numbers between",
       "\x1b[16~\x1b[22~\x1b[27~\x1b[10~\x1b[35~",
       {kNo, kNo, kNo, kNo, kNo}},
      {"F1's letter with another first parameter", "\x1b[2P\x1b[15P", {kNo, kNo}},
      {"an intermediate byte", "\x1b[15$~\x1b[ P", {kNo, kNo}},
      {"a marker after the first byte", "\x1b[1>P", {kNo}},
      {"a parameter far too large", "\x1b[100000000000015~", {kNo}},
      {"arrows, also with Ctrl and as SS3", "\x1b[1;5A\x1bOB\x1b[D", {kNo, kNo, kNo}},
      {"ESC [ [ with no key letter", "\x1b[[F\x1b[[1", {kNo, kNo}},
      {"ESC [ [ cut by a control key", "\x1b[[\t", {kNo, ch('\t')}},
      {"ESC [ [ cut by Ctrl+C", "\x1b[[\x03", {kNo, {KeyKind::interrupt, 0}}},
      {"a private reply with a key's numbers", "\x1b[?15~\x1b[>1;2P", {}},
      {"SS3 of a keypad key", "\x1bOp\x1bOM", {kNo, kNo}},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.what;
}

TEST(TerminalKeys, FunctionKeysSplitAcrossReadsAreOneKey) {
  for (const std::string bytes : {"\x1b[15;2~", "\x1b[[E", "\x1bOS", "\x1b[1;5Q"}) {
    KeyDecoder d;
    std::vector<KeyEvent> out;
    for (const char c : bytes) {
      EXPECT_TRUE(out.empty()) << bytes.substr(1);
      d.feed(std::string_view(&c, 1), out);
    }
    EXPECT_FALSE(d.pending()) << bytes.substr(1);
    ASSERT_EQ(out.size(), 1u) << bytes.substr(1);
    EXPECT_EQ(out[0].kind, KeyKind::function) << bytes.substr(1);
  }
  // Cut short: ESC [ [ then a quiet moment is one key without a character.
  KeyDecoder d;
  std::vector<KeyEvent> out;
  d.feed("\x1b[[", out);
  EXPECT_TRUE(d.pending());
  d.flush(out);
  d.feed("E", out);
  EXPECT_EQ(out, (std::vector<KeyEvent>{kNo, ch('E')}));
}

// The gallery's use of each function key: F9 the speed, the step controls on F2..F8 and on
// Shift+F2 and Shift+F8, F1 the panel, and F10, F11 and F12 keys without a character.
TEST(TerminalKeys, FunctionKeysAreTheSpeedAndTheStepControls) {
  using pc::StepKey;
  using Kind = FunctionUse::Kind;
  const std::vector<std::pair<int, FunctionUse>> uses = {
      {1, {Kind::panel}},
      {2, {Kind::step, StepKey::back_10pct}},
      {3, {Kind::step, StepKey::back_1pct}},
      {4, {Kind::step, StepKey::back}},
      {5, {Kind::step, StepKey::pause}},
      {6, {Kind::step, StepKey::forward}},
      {7, {Kind::step, StepKey::forward_1pct}},
      {8, {Kind::step, StepKey::forward_10pct}},
      {9, {Kind::speed}},
      {10, {}},
      {11, {}},
      {12, {}},
      {0, {}},
      {13, {}},
  };
  for (const auto& [number, use] : uses) EXPECT_EQ(function_use(number), use) << "F" << number;
  // Shift takes the two ends of the strides to the two ends of the figure, and leaves the
  // other keys what they are.
  EXPECT_EQ(function_use(2, true), (FunctionUse{Kind::step, StepKey::start}));
  EXPECT_EQ(function_use(8, true), (FunctionUse{Kind::step, StepKey::end}));
  for (const auto& [number, use] : uses) {
    if (number != 2 && number != 8) {
      EXPECT_EQ(function_use(number, true), use) << "Shift+F" << number;
    }
  }
}

// The Linux console sends Shift+F1 and Shift+F2 as F11 and F12; a decoder made for it says so,
// any other keeps them F11 and F12.
TEST(TerminalKeys, TheLinuxConsolesF11AndF12AreItsShiftF1AndShiftF2) {
  for (const bool linux_console : {false, true}) {
    KeyDecoder d(linux_console);
    std::vector<KeyEvent> out;
    d.feed("\x1b[23~\x1b[24~\x1b[24;2~", out);
    const std::vector<KeyEvent> want = linux_console
                                           ? std::vector<KeyEvent>{sfn(1), sfn(2), sfn(12)}
                                           : std::vector<KeyEvent>{fn(11), fn(12), sfn(12)};
    EXPECT_EQ(out, want) << "linux console " << linux_console;
  }
}

TEST(TerminalKeys, SequencesSplitAcrossReadsAreOneKey) {
  KeyDecoder d;
  std::vector<KeyEvent> out;
  d.feed("\x1b", out);
  EXPECT_TRUE(d.pending());
  d.feed("[", out);
  d.feed("2", out);
  EXPECT_TRUE(out.empty());
  d.feed("~\xc3", out);  // Insert, then the first half of a UTF-8 a grave
  d.feed("\xa0", out);
  EXPECT_FALSE(d.pending());
  EXPECT_EQ(out, (std::vector<KeyEvent>{kNo, ch(0xe0)}));
}

TEST(TerminalKeys, FlushEndsALoneEscapeAndDropsAnUnfinishedAnswer) {
  KeyDecoder d;
  std::vector<KeyEvent> out;
  d.feed("\x1b", out);
  d.flush(out);
  d.feed("\x1bP1$r", out);
  d.flush(out);
  d.feed("5", out);
  EXPECT_EQ(out, (std::vector<KeyEvent>{kNo, ch('5')}));
}

// How each console cell of a frame prints, row by row.
std::vector<CellKind> kinds_of(const pc::Frame& f) {
  std::vector<CellKind> out;
  for (int row = 0; row < pc::kTextRows; ++row)
    for (int col = 0; col < pc::kTextCols; ++col) out.push_back(cell_kind(f, col, row));
  return out;
}

// The console text of the frame, cell by cell.
TEST(TerminalText, ReadsTheConsoleTextFromTheFrame) {
  test::Session s;
  s.open();
  gotoxy(3, 2);
  console_write("Fractal : 1\xe9");
  const pc::Frame& f = s.frame();
  const std::vector<CellKind> read = kinds_of(f);
  EXPECT_NE(read, std::vector<CellKind>(read.size(), CellKind::blank));
  const std::string want = "Fractal : 1\xe9";
  for (int i = 0; i < static_cast<int>(want.size()); ++i) {
    const auto code = static_cast<unsigned char>(want[i]);
    EXPECT_EQ(cell_kind(f, 2 + i, 1), code == ' ' ? CellKind::blank : CellKind::text) << i;
    EXPECT_EQ(prints_as_text(f.cell(2 + i, 1)), code != ' ') << i;
    EXPECT_EQ(f.cell(2 + i, 1).ch, code) << i;
  }
  EXPECT_EQ(cell_kind(f, 0, 0), CellKind::blank);
  EXPECT_EQ(cell_kind(f, 79, 29), CellKind::blank);
  EXPECT_EQ(kinds_of(s.frame()), read) << "nothing changed";
}

TEST(TerminalText, CellsThatAreNoGlyphAreGraphics) {
  test::Session s;
  s.open();
  console_write("AB");
  putpixel(8 + 3, 5, 10);   // any colour but 0 and 15 in B's cell
  putpixel(16 + 7, 0, 15);  // a lone lit pixel in the third cell: no glyph
  line(100, 16, 103, 31);   // a steep line through cell 12 of row 1
  const pc::Frame& f = s.frame();
  const std::vector<CellKind> first = kinds_of(f);
  EXPECT_EQ(cell_kind(f, 0, 0), CellKind::text);
  EXPECT_EQ(f.cell(0, 0).ch, 'A');
  EXPECT_EQ(cell_kind(f, 1, 0), CellKind::graphic);
  EXPECT_FALSE(prints_as_text(f.cell(1, 0)));
  EXPECT_EQ(cell_kind(f, 2, 0), CellKind::graphic);
  EXPECT_EQ(cell_kind(f, 12, 1), CellKind::graphic);
  putpixel(8 + 3, 5, 0);  // B again, and read anew
  putpixel(16 + 7, 0, 0);
  const pc::Frame& again = s.frame();
  EXPECT_NE(kinds_of(again), first);
  EXPECT_EQ(cell_kind(again, 1, 0), CellKind::text);
  EXPECT_EQ(again.cell(1, 0).ch, 'B');
  EXPECT_EQ(cell_kind(again, 2, 0), CellKind::blank);
}

// Only what the console wrote is text: the same glyph drawn pixel by pixel is a picture.
TEST(TerminalText, GlyphsThatGraphicsDrewAreNoText) {
  test::Session s;
  s.open();
  console_write("A");
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 8; ++c) putpixel(8 + c, r, s.screen().at(c, r));  // a copy in cell 1
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 8; ++c) ASSERT_EQ(s.screen().at(8 + c, r), s.screen().at(c, r));
  const pc::Frame& f = s.frame();
  EXPECT_EQ(cell_kind(f, 0, 0), CellKind::text);
  EXPECT_EQ(f.cell(0, 0).ch, 'A');
  EXPECT_EQ(cell_kind(f, 1, 0), CellKind::graphic);
}

TEST(TerminalText, RunsGoFromTextToTextAcrossBlanksButNotAcrossGraphics) {
  test::Session s;
  s.open();
  gotoxy(2, 1);
  console_write("ab  cd   ef\n");  // cols 1..11 of row 0
  console_write("\n   xy");        // row 2, cols 3..4
  putpixel(7 * 8 + 4, 8, 12);      // cell 7 of row 0, among the blanks before "ef"
  EXPECT_EQ(text_runs(s.frame()), (std::vector<TextRun>{{0, 1, 6}, {0, 10, 11}, {2, 3, 4}}));
}

// Symbol grids: 4:3 in pixels for the cells' shape, centred, and at least 80 x 30 where the
// terminal has that much, so that every console cell has a terminal cell of its own.
struct SymbolFitCase {
  int cols, rows;
  double aspect;  // cell width / height
  SymbolLayout want;
};

TEST(TerminalLayout, SymbolGridKeepsTheShapeAndRoomForTheText) {
  const std::vector<SymbolFitCase> cases = {
      {80, 30, 0.5, {80, 30, 0, 0}},     // 640 x 480 in 8 x 16 cells exactly
      {100, 40, 0.5, {100, 38, 0, 1}},   // 100 * 0.5 : 37.5 = 4 : 3
      {200, 50, 0.5, {133, 50, 33, 0}},  // limited by the height: 133 * 0.5 : 50 = 4 : 3
      {80, 30, 0.45, {80, 30, 0, 0}},    // 4:3 would be 80 x 27: the text needs 30 rows
      {120, 30, 0.6, {80, 30, 20, 0}},   // 4:3 would be 66 x 30: the text needs 80 columns
      {60, 20, 0.5, {53, 20, 3, 0}},     // smaller than the console: the shape alone
      {100, 40, 0.0, {100, 38, 0, 1}},   // unknown cells: taken as 1:2
  };
  for (const SymbolFitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows << " aspect " << c.aspect);
    const SymbolLayout l = fit_symbols(c.cols, c.rows, c.aspect);
    EXPECT_EQ(l, c.want);
    if (c.cols < 80 || c.rows < 30) continue;
    for (int i = 1; i < 80; ++i) EXPECT_GT(l.col_of(i), l.col_of(i - 1));
    for (int i = 1; i < 30; ++i) EXPECT_GT(l.row_of(i), l.row_of(i - 1));
    EXPECT_EQ(l.col_of(0), l.left);
    EXPECT_LT(l.col_of(79), l.left + l.cols);
    EXPECT_LT(l.row_of(29), l.top + l.rows);
  }
}

struct PixelFitCase {
  int cols, rows, cell_w, cell_h;
  bool sixel;
  PixelLayout want;
};

TEST(TerminalLayout, PixelImageKeepsWholePixelsOrShrinksToFit) {
  const std::vector<PixelFitCase> cases = {
      // 1000 x 780 pixels above the last row: the screen at scale 1, centred.
      {100, 40, 10, 20, false, {640, 480, 640, 480, 64, 24, 18, 7}},
      // 2000 x 1180: scale 2 (3 would need 1440 rows of pixels).
      {200, 60, 10, 20, false, {1280, 960, 1280, 960, 128, 48, 36, 5}},
      // 640 x 368: shrunk by 368 / 480 to 490 x 368, in 62 x 23 cells.
      {80, 24, 8, 16, false, {490, 368, 496, 368, 62, 23, 9, 0}},
      // 17-pixel rows: 29 rows hold 493 pixels, of which sixel bands of 6 use 492.
      {100, 40, 9, 17, true, {640, 480, 648, 492, 72, 29, 14, 5}},
  };
  for (const PixelFitCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.cols << " x " << c.rows << " cells of " << c.cell_w << " x " << c.cell_h);
    const PixelLayout l = fit_pixels(c.cols, c.rows, c.cell_w, c.cell_h, c.sixel);
    EXPECT_EQ(l, c.want);
    EXPECT_LE(l.top + l.rows, c.rows - 1) << "the bottom row stays free";
    EXPECT_GE(l.img_w, l.pic_w);
    EXPECT_GE(l.img_h, l.pic_h);
  }
}

std::array<pc::Rgb8, 16> standard_colors() {
  test::Session s;
  s.open();
  grafica_palette(0, 0);
  return s.screen().colors();
}

TEST(TerminalLayout, ShrinkingKeepsEveryLitPixel) {
  const auto ranks = lit_ranks(standard_colors());
  struct Point {
    int x, y;
    std::uint8_t color;
  };
  for (const Point p :
       {Point{0, 0, 15}, Point{639, 479, 10}, Point{321, 17, 15}, Point{5, 478, 1}}) {
    std::vector<std::uint8_t> src(640 * 480, 0), dst(160 * 120, 0);
    src[p.y * 640 + p.x] = p.color;
    max_pool(src.data(), 640, 480, dst.data(), 160, 120, ranks);
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x)
        EXPECT_EQ(dst[y * 160 + x], x == p.x / 4 && y == p.y / 4 ? p.color : 0)
            << "point " << p.x << "," << p.y << " at " << x << "," << y;
  }
  // A one-pixel line along row 3, shrunk to 100 x 37 (footprints of 6 or 7 by 12 or 13).
  std::vector<std::uint8_t> src(640 * 480, 0), dst(100 * 37, 0);
  std::fill_n(&src[3 * 640], 640, 15);
  max_pool(src.data(), 640, 480, dst.data(), 100, 37, ranks);
  for (int x = 0; x < 100; ++x) {
    EXPECT_EQ(dst[x], 15) << x;
    EXPECT_EQ(dst[100 + x], 0) << x;
  }
}

TEST(TerminalLayout, TheColourFarthestFromTheBackgroundWins) {
  const auto colors = standard_colors();
  const auto ranks = lit_ranks(colors);
  // Under the standard palette: white (4) beats light grey (15), which beats the dark grey 1;
  // all beat black.
  const std::uint8_t src[4] = {1, 15, 4, 0};
  std::uint8_t dst[1];
  max_pool(src, 4, 1, dst, 1, 1, ranks);
  EXPECT_EQ(dst[0], 4);
  max_pool(src, 2, 1, dst, 1, 1, ranks);
  EXPECT_EQ(dst[0], 15);
  // Index 0 loses even to a colour drawn exactly like it.
  auto same = colors;
  same[7] = same[0];
  const std::uint8_t dark[2] = {0, 7};
  max_pool(dark, 2, 1, dst, 1, 1, lit_ranks(same));
  EXPECT_EQ(dst[0], 7);
}

TEST(TerminalLayout, GrowingRepeatsPixels) {
  const std::uint8_t src[6] = {1, 2, 3,  //
                               4, 5, 6};
  std::uint8_t dst[6 * 4];
  max_pool(src, 3, 2, dst, 6, 4, lit_ranks(standard_colors()));
  const std::uint8_t want[6 * 4] = {1, 1, 2, 2, 3, 3,  //
                                    1, 1, 2, 2, 3, 3,  //
                                    4, 4, 5, 5, 6, 6,  //
                                    4, 4, 5, 5, 6, 6};
  for (int i = 0; i < 24; ++i) EXPECT_EQ(dst[i], want[i]) << i;
}

// The encoders draw over a frame through its rows: a patched row is a copy of its own, made
// once, and the frame stays as it was.
TEST(TerminalLayout, PatchedRowsAreCopiesAndTheFrameStays) {
  test::Session s;
  s.open();
  putpixel(3, 5, 9);
  putpixel(3, 6, 4);
  const pc::Frame& f = s.frame();
  FrameRows rows(f);
  EXPECT_EQ(rows.row(5), &f.pixels[5 * 640]) << "unpatched: the frame's own row";
  std::uint8_t* five = rows.patch(5);
  EXPECT_NE(five, &f.pixels[5 * 640]);
  EXPECT_EQ(five[3], 9) << "the copy starts as the frame's row";
  five[3] = 12;
  five[639] = 1;
  EXPECT_EQ(rows.patch(5), five) << "the same copy on a second call";
  EXPECT_EQ(five[3], 12) << "and what was drawn on it stays";
  EXPECT_EQ(rows.row(5), five);
  EXPECT_EQ(rows.rows()[5], five);
  EXPECT_EQ(rows.row(6), &f.pixels[6 * 640]) << "the row below is the frame's";
  EXPECT_EQ(f.at(3, 5), 9);
  EXPECT_EQ(f.at(639, 5), 0);
  EXPECT_EQ(f.at(3, 6), 4);
}

struct CapsCase {
  const char* what;
  Env env;
  bool usable, ask;
  PixelMode pixels;
  ColorMode colors;
  SymbolSet symbols;
};

TEST(TerminalCaps, ChosenFromTheEnvironment) {
  using P = PixelMode;
  using C = ColorMode;
  using S = SymbolSet;
  const std::vector<CapsCase> cases = {
      {"xterm in 24-bit colour: ask for sixel",
       {{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"LANG", "en_US.UTF-8"}},
       true,
       true,
       P::symbols,
       C::truecolor,
       S::braille},
      {"tmux inside kitty: symbols in 256 colours, the terminal outside asked through tmux",
       {{"TERM", "tmux-256color"},
        {"TMUX", "/tmp/tmux-0/default,1,0"},
        {"KITTY_WINDOW_ID", "1"},
        {"LANG", "C.UTF-8"}},
       true,
       true,
       P::symbols,
       C::indexed240,
       S::braille},
      {"screen by STY",
       {{"TERM", "xterm-256color"}, {"STY", "1.pts-0"}, {"LANG", "C.UTF-8"}},
       true,
       false,
       P::symbols,
       C::indexed240,
       S::braille},
      {"screen by TERM",
       {{"TERM", "screen"}, {"LANG", "C.UTF-8"}},
       true,
       false,
       P::symbols,
       C::indexed16,
       S::braille},
      {"kitty",
       {{"TERM", "xterm-kitty"}, {"LANG", "C.UTF-8"}},
       true,
       false,
       P::kitty,
       C::truecolor,
       S::braille},
      {"Ghostty",
       {{"TERM", "xterm-256color"}, {"TERM_PROGRAM", "ghostty"}, {"LANG", "C.UTF-8"}},
       true,
       false,
       P::kitty,
       C::truecolor,
       S::braille},
      {"foot",
       {{"TERM", "foot"}, {"LC_ALL", "C.UTF-8"}},
       true,
       false,
       P::sixel,
       C::truecolor,
       S::braille},
      {"WezTerm",
       {{"TERM", "xterm-256color"}, {"TERM_PROGRAM", "WezTerm"}, {"LANG", "C.UTF-8"}},
       true,
       false,
       P::sixel,
       C::truecolor,
       S::braille},
      {"the Linux console",
       {{"TERM", "linux"}, {"LANG", "C.UTF-8"}},
       true,
       false,
       P::symbols,
       C::indexed16,
       S::half_blocks},
      {"not UTF-8: ASCII",
       {{"TERM", "xterm"}, {"LANG", "C"}},
       true,
       true,
       P::symbols,
       C::indexed16,
       S::ascii},
      {"LC_ALL before LANG",
       {{"TERM", "xterm"}, {"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}},
       true,
       true,
       P::symbols,
       C::indexed16,
       S::ascii},
      {"LC_CTYPE before LANG",
       {{"TERM", "xterm"}, {"LC_CTYPE", "de_DE.utf8"}, {"LANG", "C"}},
       true,
       true,
       P::symbols,
       C::indexed16,
       S::braille},
      {"a -direct terminfo",
       {{"TERM", "xterm-direct"}, {"LANG", "C.UTF-8"}},
       true,
       true,
       P::symbols,
       C::truecolor,
       S::braille},
      {"dumb", {{"TERM", "dumb"}}, false, false, P::symbols, C::indexed16, S::braille},
  };
  for (const CapsCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Caps caps = choose_caps(c.env);
    EXPECT_EQ(caps.usable, c.usable);
    if (!c.usable) continue;
    EXPECT_EQ(caps.ask, c.ask);
    EXPECT_EQ(caps.pixels, c.pixels);
    EXPECT_EQ(caps.colors, c.colors);
    EXPECT_EQ(caps.symbols, c.symbols);
    EXPECT_EQ(caps.utf8, c.symbols != S::ascii);
  }
}

TEST(TerminalCaps, ReadsTheTerminalsAnswers) {
  struct Case {
    std::string bytes;
    bool complete, sixel;
  };
  for (const Case& c : std::vector<Case>{{"\x1b[?62;4;22c", true, true},
                                         {"\x1b[?64;1;2;6;9;15;18;21;22c", true, false},
                                         {"\x1b[?14;44c", true, false},
                                         {"typed\x1b[?63;4c", true, true},
                                         {"\x1b[?62;4", false, false},
                                         {"\x1b[>41;390;0c", false, false}}) {
    const DeviceAttributes da = parse_device_attributes(c.bytes);
    EXPECT_EQ(da.complete, c.complete) << c.bytes.substr(1);
    EXPECT_EQ(da.sixel, c.sixel) << c.bytes.substr(1);
  }
  const CellPixels px = parse_cell_pixels("1\x1b[6;18;9t\x1b[?62c");
  EXPECT_EQ(px.w, 9);
  EXPECT_EQ(px.h, 18);
  EXPECT_EQ(parse_cell_pixels("\x1b[6;18t").w, 0) << "one number short";
  EXPECT_EQ(parse_cell_pixels("\x1b[6;0;9t").w, 0) << "a zero size";
}

TEST(TerminalCaps, TheUsersChoicesWinOverWhatIsDetected) {
  using P = PixelMode;
  using C = ColorMode;
  using S = SymbolSet;
  using M = ModeChoice;
  using K = ColorChoice;
  struct Case {
    const char* what;
    Env env;
    Choices choices;
    bool ask;
    P pixels;
    C colors;
    S symbols;
  };
  const Env xterm = {{"TERM", "xterm"}, {"LANG", "C.UTF-8"}};
  const Env foot = {{"TERM", "foot"}, {"LANG", "C.UTF-8"}};
  auto with = [](Env e, const char* k, const char* v) {
    e[k] = v;
    return e;
  };
  const std::vector<Case> cases = {
      {"nothing named: as detected", xterm, {}, true, P::symbols, C::indexed16, S::braille},
      {"blocks", xterm, {M::blocks, K::automatic}, false, P::symbols, C::indexed16, S::half_blocks},
      {"blocks without UTF-8 are ASCII",
       with(xterm, "LANG", "C"),
       {M::blocks, K::automatic},
       false,
       P::symbols,
       C::indexed16,
       S::ascii},
      {"symbols on the Linux console are braille",
       with(xterm, "TERM", "linux"),
       {M::symbols, K::automatic},
       false,
       P::symbols,
       C::indexed16,
       S::braille},
      {"ascii in kitty, its colours kept",
       with(xterm, "TERM", "xterm-kitty"),
       {M::ascii, K::automatic},
       false,
       P::symbols,
       C::truecolor,
       S::ascii},
      {"sixel inside tmux",
       with(xterm, "TMUX", "/tmp/t,1,0"),
       {M::sixel, K::automatic},
       false,
       P::sixel,
       C::indexed16,
       S::braille},
      {"24-bit colours",
       xterm,
       {M::automatic, K::c24bit},
       true,
       P::symbols,
       C::truecolor,
       S::braille},
      {"256 colours on the Linux console",
       with(xterm, "TERM", "linux"),
       {M::automatic, K::c256},
       false,
       P::symbols,
       C::indexed240,
       S::half_blocks},
      {"NO_COLOR: symbols, no colour, no question",
       with(xterm, "NO_COLOR", "1"),
       {},
       false,
       P::symbols,
       C::none,
       S::braille},
      {"NO_COLOR in a sixel terminal: symbols",
       with(foot, "NO_COLOR", "1"),
       {},
       false,
       P::symbols,
       C::none,
       S::braille},
      {"NO_COLOR with blocks named",
       with(foot, "NO_COLOR", "1"),
       {M::blocks, K::automatic},
       false,
       P::symbols,
       C::none,
       S::half_blocks},
      {"NO_COLOR with sixel named: the picture's colours",
       with(foot, "NO_COLOR", "1"),
       {M::sixel, K::automatic},
       false,
       P::sixel,
       C::truecolor,
       S::braille},
      {"NO_COLOR with colours named",
       with(xterm, "NO_COLOR", "1"),
       {M::automatic, K::c16},
       true,
       P::symbols,
       C::indexed16,
       S::braille},
      {"NO_COLOR empty counts as unset",
       with(xterm, "NO_COLOR", ""),
       {},
       true,
       P::symbols,
       C::indexed16,
       S::braille},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Caps caps = choose(c.env, c.choices);
    EXPECT_EQ(caps.ask, c.ask);
    EXPECT_EQ(caps.pixels, c.pixels);
    EXPECT_EQ(caps.colors, c.colors);
    EXPECT_EQ(caps.symbols, c.symbols);
  }
  // kitty named elsewhere sends whole images: only kitty itself edits one in place.
  EXPECT_TRUE(choose(with(xterm, "TERM", "xterm-kitty"), {M::kitty, K::automatic}).kitty_frames);
  EXPECT_FALSE(choose(xterm, {M::kitty, K::automatic}).kitty_frames);
  EXPECT_FALSE(choose({{"TERM", "dumb"}}, {M::sixel, K::automatic}).usable);
}

TEST(TerminalCaps, TheCommandLinesNamesAndWhatIsSaidOfTheChoice) {
  EXPECT_EQ(parse_mode_choice("blocks"), ModeChoice::blocks);
  EXPECT_EQ(parse_mode_choice("auto"), ModeChoice::automatic);
  EXPECT_EQ(parse_mode_choice("kitty"), ModeChoice::kitty);
  EXPECT_EQ(parse_mode_choice("Sixel"), std::nullopt);
  EXPECT_EQ(parse_mode_choice(""), std::nullopt);
  EXPECT_EQ(parse_color_choice("24bit"), ColorChoice::c24bit);
  EXPECT_EQ(parse_color_choice("256"), ColorChoice::c256);
  EXPECT_EQ(parse_color_choice("16"), ColorChoice::c16);
  EXPECT_EQ(parse_color_choice("8"), std::nullopt);

  const Env xterm = {{"TERM", "xterm"}, {"LANG", "C.UTF-8"}};
  Caps caps = choose(xterm, {});
  EXPECT_EQ(mode_name(caps) + ", " + colors_name(caps), "symbols, 16 colours");
  caps.pixels = PixelMode::sixel;
  caps.colors = ColorMode::truecolor;
  EXPECT_EQ(mode_name(caps) + ", " + colors_name(caps), "sixel, 24-bit colour");
  EXPECT_EQ(choice_reason(xterm, {}, true), "the terminal answered that it draws sixels");
  EXPECT_EQ(choice_reason(xterm, {}, false), "the terminal did not answer that it draws sixels");
  EXPECT_EQ(choice_reason({{"TERM", "screen"}}, {}, false), "inside tmux or screen");
  EXPECT_EQ(choice_reason({{"TERM", "linux"}, {"NO_COLOR", "1"}}, {}, false), "NO_COLOR is set");
  EXPECT_EQ(choice_reason(xterm, {ModeChoice::blocks, ColorChoice::c256}, false),
            "--terminal-mode, --colors");
}

TEST(TerminalCaps, EachAnswerToTheAttributesClosesOneRoundOfQueries) {
  // A graphics limit starts as an attributes answer does, but ends in S.
  const std::string two =
      "\x1b[?2;0;480;312S\x1b[?62;4c"
      "7\x1b[?2;0;1200;780S\x1b[?62;4c";
  const std::size_t end = device_attributes_end(two);
  ASSERT_EQ(end, std::string("\x1b[?2;0;480;312S\x1b[?62;4c").size());
  EXPECT_EQ(parse_graphic_limit(two.substr(0, end)).w, 480);
  EXPECT_EQ(parse_graphic_limit(two.substr(end)).w, 1200);
  EXPECT_EQ(device_attributes_end("\x1b[?2;0;480;312S\x1b[?62;4"), std::string::npos);
  EXPECT_EQ(device_attributes_end("\x1b[>41;390;0c"), std::string::npos) << "secondary";
  EXPECT_TRUE(kitty_answered("\x1b_Gi=31;OK\x1b\\\x1b[?62c"));
  // Inside tmux the queries (and images) pass through to the terminal outside; not in screen.
  EXPECT_TRUE(choose_caps({{"TERM", "screen"}, {"TMUX", "/tmp/t,1,0"}}).passthrough);
  EXPECT_FALSE(choose_caps({{"TERM", "screen"}, {"STY", "1.pts-0"}}).passthrough);
  EXPECT_FALSE(choose_caps({{"TERM", "xterm"}}).passthrough);
  EXPECT_EQ(tmux_passthrough("\x1b[c\x1bPq#1\x1b\\"),
            "\x1bPtmux;\x1b\x1b[c\x1b\x1bPq#1\x1b\x1b\\\x1b\\");
  EXPECT_FALSE(kitty_answered("\x1b_Gi=31;ENOTSUPPORTED:\x1b\\\x1b[?62c"));
}

}  // namespace

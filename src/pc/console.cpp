// The console: text on the graphics screen at the text cursor, and typed lines read from the
// keyboard queue.
#include "pc/console.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>

#include "pc/font.h"
#include "pc/machine.h"

namespace {

constexpr int kCols = pc::kTextCols, kRows = pc::kTextRows, kCellW = pc::kCellW,
              kCellH = pc::kCellH;

pc::Machine& M() { return pc::machine(); }

// Draws one character cell: the glyph in colour 15 on colour 0.
void draw_cell(int col, int row, unsigned char ch) {
  auto& s = M().screen;
  const auto& glyph = pc::kFont8x16[ch];
  for (int r = 0; r < kCellH; ++r)
    for (int c = 0; c < kCellW; ++c)
      s.set(col * kCellW + c, row * kCellH + r,
            (glyph[r] & (0x80 >> c)) ? pc::kTextColor : pc::kPaperColor);
  M().con.cells[row * kCols + col] = {ch, true};
  M().drew(pc::Op::glyph);
}

void scroll_up() {
  auto& px = M().screen.pixels;
  constexpr std::size_t row_bytes = std::size_t{pc::Screen::kWidth} * kCellH;
  std::memmove(px.data(), px.data() + row_bytes, px.size() - row_bytes);
  std::memset(px.data() + px.size() - row_bytes, 0, row_bytes);
  auto& cells = M().con.cells;
  std::copy(cells.begin() + kCols, cells.end(), cells.begin());
  std::fill(cells.end() - kCols, cells.end(), pc::DrawnCell{});
  M().drew(pc::Op::clear);
}

void line_feed() {
  auto& c = M().con;
  if (++c.row >= kRows) {
    scroll_up();
    c.row = kRows - 1;
  }
}

void put(char ch) {
  auto& c = M().con;
  switch (ch) {
    case '\n':
      c.col = 0;
      line_feed();
      break;
    case '\r':
      c.col = 0;
      break;
    case '\b':
      if (c.col > 0) --c.col;
      break;
    default:
      // Control characters show as blank cells.
      draw_cell(c.col, c.row,
                static_cast<unsigned char>(ch) < 32 ? ' ' : static_cast<unsigned char>(ch));
      if (++c.col >= kCols) {
        c.col = 0;
        line_feed();
      }
  }
}

// Backspace in the echo: the cursor steps back one cell (to the end of the row above after a
// wrap) and the cell is blanked.
void unput() {
  auto& c = M().con;
  if (c.col > 0) {
    --c.col;
  } else if (c.row > 0) {
    c.col = kCols - 1;
    --c.row;
  }
  draw_cell(c.col, c.row, ' ');
}

void show_cursor(bool on) { M().con.reading = on; }

// Waits until a key is in the queue or input has ended; false at the end of input.
bool wait_key() {
  auto& m = M();
  m.check_exit();
  while (m.kb.empty()) {
    if (m.kb.ended()) return false;
    if (!m.wait(-1)) {
      m.kb.end();
      return false;
    }
  }
  return true;
}

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads the next line from the keyboard queue into the buffer, echoing it. false at the end
// of input with nothing typed.
bool read_line() {
  auto& m = M();
  auto& c = m.con;
  c.line.clear();
  c.pos = 0;
  for (;;) {
    show_cursor(true);
    m.changed();
    if (!wait_key()) {
      show_cursor(false);
      if (c.line.empty()) return false;
      c.line += '\n';  // a partial line at the end of input still counts as a line
      return true;
    }
    const int k = m.kb.pop();
    if (k == pc::kNoChar) continue;
    if (k == '\n' || k == '\r') {
      c.line += '\n';
      put('\n');
      break;
    }
    if (k == '\b' || k == 0x7f) {
      if (!c.line.empty()) {
        c.line.pop_back();
        unput();
      }
      continue;
    }
    if (static_cast<int>(c.line.size()) >= pc::kMaxLine) continue;
    c.line += static_cast<char>(k);
    put(static_cast<char>(k));
  }
  show_cursor(false);
  m.changed();
  return true;
}

int digit_value(int ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return 99;
}

}  // namespace

void gotoxy(int col, int row) {
  auto& c = M().con;
  if (col < 1 || col > kCols || row < 1 || row > kRows) return;  // off the screen: ignored
  c.col = col - 1;
  c.row = row - 1;
}

void console_write(std::string_view text) {
  auto& m = M();
  if (!m.gfx.open) {
    std::ostream& out = m.desc().text_output ? *m.desc().text_output : std::cout;
    out << text << std::flush;
    return;
  }
  for (char ch : text) put(ch);  // each glyph and scroll is a step of its own
}

bool kbhit() {
  auto& m = M();
  m.check_exit();
  if (!m.kb.empty() || m.kb.ended()) return true;
  const pc::Input* in = m.input();
  if (!m.wait(in ? in->kbhit_sleep_ms() : 0)) {
    m.kb.end();
    return true;
  }
  return !m.kb.empty() || m.kb.ended();
}

int getch() {
  auto& m = M();
  if (!wait_key()) return -1;
  const int k = m.kb.pop();
  return k == pc::kNoChar ? 0 : k;
}

namespace pc {

ReadResult read_int(short& value) {
  auto& c = machine().con;
  if (c.failed) {
    // Input resumes after a failed read: the rest of the offending line is dropped.
    c.failed = false;
    c.pos = c.line.size();
  }
  auto peek = [&]() -> int {
    return c.pos < c.line.size() ? static_cast<unsigned char>(c.line[c.pos]) : -1;
  };
  for (;;) {
    while (c.pos < c.line.size() && is_space(peek())) ++c.pos;
    if (c.pos < c.line.size()) break;
    if (!read_line()) {
      c.failed = true;
      return ReadResult::ended;
    }
  }
  bool negative = false;
  if (peek() == '+' || peek() == '-') {
    negative = peek() == '-';
    ++c.pos;
  }
  int base = 10;
  if (peek() == '0') {
    ++c.pos;
    if (peek() == 'x' || peek() == 'X') {
      ++c.pos;
      if (digit_value(peek()) >= 16) {
        c.failed = true;
        return ReadResult::failed;
      }
      base = 16;
    } else if (peek() >= '0' && peek() <= '7') {
      base = 8;
    } else {
      value = 0;  // a lone 0; what follows stays in the buffer
      return ReadResult::ok;
    }
  } else if (digit_value(peek()) >= 10) {
    c.failed = true;
    return ReadResult::failed;
  }
  // Wrapping 32-bit accumulation, the sign applied at the end, then the low 16 bits.
  std::uint32_t v = 0;
  while (digit_value(peek()) < base) {
    v = v * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit_value(peek()));
    ++c.pos;
  }
  if (negative) v = 0u - v;
  value = static_cast<short>(static_cast<std::uint16_t>(v));
  return ReadResult::ok;
}

}  // namespace pc

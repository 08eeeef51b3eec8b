// The console of the PC stand-in: text written at the text cursor onto the graphics screen
// (80 x 30 cells of 8 x 16 pixels, colour 15 on 0), and typed lines read from the keyboard
// queue with echo and Backspace editing.
#pragma once
#include <string_view>

// Puts the text cursor at column col, row row, both counted from 1.
void gotoxy(int col, int row);
// Writes text at the cursor; '\n' is carriage return plus line feed, and passing the last row
// scrolls the screen up one text row. While graphics is closed the text goes to stdout.
void console_write(std::string_view text);
// Whether a key is waiting, without taking it; true at the end of input. May sleep briefly
// on the display's events when nothing is waiting, so that asking again and again is cheap.
bool kbhit();
// One key without echo: its character, 0 for a key without one, -1 at the end of input.
int getch();

namespace pc {

enum class ReadResult { ok, failed, ended };

// Reads one integer from the buffered input line, as the stream extraction of a short does:
// white space skipped (reading further lines, echoed, when the buffer runs out), an optional
// sign, then decimal, 0-octal or 0x-hex digits accumulated in wrapping 32-bit arithmetic;
// `value` gets the low 16 bits. On failure `value` is left alone and the stream stays failed
// until the next read, which first drops the rest of the offending line.
ReadResult read_int(short& value);

// The longest line the console buffers; further characters are refused until Enter.
inline constexpr int kMaxLine = 254;

}  // namespace pc

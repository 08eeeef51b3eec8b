// The graphics library of the PC stand-in, with the names and effects the gallery expects.
//
// Coordinates are pixels, (0, 0) at the top left, x to the right, y downward. Like the
// platform's, its ints are 16 bits wide: only the low 16 bits of a coordinate count, taken as
// signed. Everything drawn is clipped to the 640 x 480 screen. Colours are indices 0..15
// (higher values keep their low four bits).
#pragma once

// initgraph driver and mode numbers.
inline constexpr int DETECT = 0;
inline constexpr int VGA = 9;
inline constexpr int VGAHI = 2;

// graphresult() codes.
inline constexpr int grOk = 0;
inline constexpr int grNoInitGraph = -1;
inline constexpr int grNotDetected = -2;
inline constexpr int grFileNotFound = -3;
inline constexpr int grInvalidDriver = -4;
inline constexpr int grNoLoadMem = -5;
inline constexpr int grInvalidMode = -10;
inline constexpr int grError = -11;

// Fill patterns.
inline constexpr int EMPTY_FILL = 0;  // the background colour, 0
inline constexpr int SOLID_FILL = 1;

// With *driver == DETECT, starts the first display that can be opened in 640 x 480 with 16
// colours and sets the defaults: drawing colour 15, solid fill in 15, the standard 16 colours,
// a screen cleared to 0. *driver and *mode become VGA and VGAHI, or on failure the error code;
// graphresult() tells which. path names where driver files live; none are needed here.
void initgraph(int* driver, int* mode, const char* path);
int graphresult();                    // the last result code; reading it resets it to grOk
const char* grapherrormsg(int code);  // the library's message text for a code
void closegraph();                    // gives the display back; console text goes to stdout

void clearviewport();                                       // the whole screen to colour 0
void setrgbpalette(int reg, int red, int green, int blue);  // 6-bit components, reg 0..15
void setpalette(int index, int reg);  // colour index 0..15 shows register 0..15

void putpixel(int x, int y, int color);     // off-screen pixels are not drawn
void line(int x1, int y1, int x2, int y2);  // both ends included, current colour, clipped
void setcolor(int color);
int getcolor();
void setfillstyle(int pattern, int color);           // EMPTY_FILL or SOLID_FILL; others: grError
void bar(int left, int top, int right, int bottom);  // filled, edges included, no outline
void rectangle(int left, int top, int right, int bottom);  // outline in the drawing colour
// Text in the 8 x 8 font and the drawing colour, its top left corner at (x, y); only the
// glyphs' set pixels are drawn.
void outtextxy(int x, int y, const char* text);
// Sector of a disk about (x, y), angles in degrees counter-clockwise from 3 o'clock: outline
// in the drawing colour, inside in the fill. 0 to 360 gives a full disk.
void pieslice(int x, int y, int stangle, int endangle, int radius);
// Fills the 4-connected region around (x, y) that pixels of colour `border` bound.
void floodfill(int x, int y, int border);

namespace pc {

struct Screen;

// What line draws, on any screen and with nothing else of the library: Bresenham from
// (x1, y1) to (x2, y2) in `color`, both ends included, clipped to the screen. The coordinates
// are 16-bit values (line reduces them first). Returns how many of its pixels were on the
// screen. The figures' bare build (bare/bare.h) draws its lines through it too.
int raster_line(Screen& screen, int x1, int y1, int x2, int y2, int color);

}  // namespace pc

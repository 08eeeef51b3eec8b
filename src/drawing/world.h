// The world window: one linear map from world coordinates (doubles, chosen per figure) to the
// 640 x 480 screen, and the plotting calls every figure draws through.
//
// The pixel of (x, y) is (T(x*lx - ax), T(y*ly - ay)), where the product and the difference
// are taken in extended precision and T truncates toward zero, then keeps the low 16 bits as
// a signed value (2^16 + 100.7 -> 100, 40000 -> 40000 - 2^16, -0.7 -> 0). kx0 maps to column
// 0 and kx1 to 640, one past the last column; likewise ky0 to row 0 and ky1 to row 480.
#pragma once
#include "pc/world.h"

// The map and the pen live in the current machine (pc/world.h) under their shared names
// lx, ly, xto, yto, ax, ay; all 0 at program start. The pen keeps its value from one figure to
// the next.

// (kx0, ky0) at the top left corner of the screen, (kx1, ky1) at pixel (640, 480). A window of
// zero width or height is a floating-point fault (pc::FloatingPointFault). The latest drawing
// call is forgotten (pc::World::last).
void f_window(double kx0, double ky0, double kx1, double ky1);

// The three drawing calls. Each first records itself as the machine's latest call
// (pc::World::last, pc/call.h) with `at`, the line of the call in the routine's file, which
// the caller leaves to its default: the compiler's __builtin_LINE() there (the builtin that
// std::source_location is made of, which not every standard library used here has yet).
//
// putpixel at the point's pixel in `color`; the pen stays.
void f_putpixel(double kx0, double ky0, int color, int at = __builtin_LINE());
// line between the two points' pixels in the drawing colour; the pen moves to (kx1, ky1).
void f_line(double kx0, double ky0, double kx1, double ky1, int at = __builtin_LINE());
// line from the pen's pixel (under the current map) to the point's; the pen moves there.
void f_lineto(double kx0, double ky0, int at = __builtin_LINE());

namespace drawing {

// The mapping T(v * scale - offset) for one axis. A value that cannot be truncated to a
// 64-bit integer (infinite, NaN, magnitude 2^63 or more) throws pc::FloatingPointFault.
int map_x(double x);
int map_y(double y);

// The current machine's world window: map, pen and recorder.
pc::World& world();

// Observes the world-level calls without changing what is drawn (pc/world.h).
using Recorder = pc::Recorder;

// Attaches a recorder to the current machine (null detaches); returns the one attached before.
Recorder* set_recorder(Recorder* r);

}  // namespace drawing

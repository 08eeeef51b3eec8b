// The latest world-level drawing call, as the machine keeps it for the displays that explain a
// figure while it is drawn: which of the three calls (f_line, f_lineto, f_putpixel) it was, its
// world coordinates, the pixels they map to, and where the call stands in the routine's source.
//
// The drawing layer (drawing/world.h) fills it in at every call with a few stores (the pixels
// are worked out only when a frame is published); the line of the call comes from a defaulted
// parameter, so the routines themselves say nothing of it.
// Plain data, with no dependency: the published frame (pc/frame.h) carries a copy.
#pragma once

namespace pc {

struct LastCall {
  enum class Kind { none, line, lineto, putpixel };
  Kind kind = Kind::none;  // none: no call since the figure began
  // f_line: from (x0, y0) to (x1, y1); f_lineto: from the pen (x0, y0) to (x1, y1);
  // f_putpixel: the point (x0, y0), and x1, y1 are not set.
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The pixels of (x0, y0) and (x1, y1), 16-bit as the screen takes them (possibly off the
  // screen). The drawing calls leave them: the machine maps the points as it publishes a
  // frame, under the world window in force, which is the call's (f_window forgets the
  // latest call), so that a call costs a few stores and no more. 0 for a point that cannot
  // be mapped.
  int px0 = 0, py0 = 0, px1 = 0, py1 = 0;
  int color = 0;  // f_putpixel's colour; the lines are drawn in the drawing colour
  int line = 0;   // the call's 1-based line in its routine's file; 0: not known
};

}  // namespace pc

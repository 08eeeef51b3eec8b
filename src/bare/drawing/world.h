// The bare world: drawing/world.h as the figures' bare build sees it (bare/bare.h). The same
// four calls as the gallery's, computing the same pixels (pc::map_pixel maps, pc::raster_line
// draws, the drawing colour is 15), but into bare::screen and with nothing else: a point that
// cannot be mapped is not a fault here (it lands on pixel 0; the figures have none), and a
// window of zero width or height leaves the map as it was.
//
// They are bare::f_window and so on, brought into the global namespace, so that they link
// beside the gallery's drawing layer. Like the gallery's, each is a call into its own source
// (world.cpp beside this header), so that the difference in time is what the gallery's layers
// do, not how the compiler arranges a figure's loop around an inlined call.
#pragma once

namespace bare {

void f_window(double kx0, double ky0, double kx1, double ky1);
void f_putpixel(double kx0, double ky0, int color);
void f_line(double kx0, double ky0, double kx1, double ky1);
void f_lineto(double kx0, double ky0);

}  // namespace bare

using bare::f_line;
using bare::f_lineto;
using bare::f_putpixel;
using bare::f_window;

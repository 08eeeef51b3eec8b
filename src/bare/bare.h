// The figures' bare build: the gallery's own figure sources and figure table (src/figures)
// compiled a second time, against a world whose f_window, f_putpixel, f_line and f_lineto draw
// straight into a plain screen: no machine, no recorder, no fault checks, no screen generation.
// A figure's time over its bare build's is what the gallery's layers add to the arithmetic
// (x_bare in the figure benchmarks), and a unit test holds the bare build to the gallery's
// pixels, pen and generator.
//
// How it is built: the library vq_bare compiles src/figures with src/bare first on its include
// path, so that the figures' "drawing/world.h" and "figures/figures.h" are the two headers of
// this folder. The first is the bare world. The second is the gallery's header under macros
// that give every name the figure sources define a prefix, bare_ (koch is bare_koch, the
// table's namespace figures is bare_figures), so that the two builds link into one program;
// the figure sources themselves are not touched.
//
// The figures that draw from the random generator take it from the current machine, as in the
// gallery: there must be one while they run, and it steps the same way in both builds.
#pragma once
#include <string_view>

#include "pc/screen.h"
#include "pc/world.h"

namespace bare {

// What the bare figures draw on: only its pixels are set, in the drawing colour 15 that the
// gallery leaves, or the colour f_putpixel gives; palette and generation stay as they are.
inline pc::Screen screen;
// The bare world window: the map, and the pen that keeps its value from one figure to the
// next; no recorder.
inline pc::World world;

// A figure routine of the bare build.
using Routine = void (*)();

// The bare build of the figure routine of this name (figures::Figure::routine); null when the
// gallery has no figure of that name.
Routine routine(std::string_view name);

}  // namespace bare

// figures/figures.h as the figures' bare build sees it (bare/bare.h): the gallery's header,
// with every name that the figure sources and the figure table define given the prefix bare_
// by a macro, in the bare build's sources only. Its table is then the gallery's own, listing
// the bare routines; the figure sources stay as they are.
//
// The macros are here, not on the compiler's command line, so that they stand beside the
// header they rename and touch nothing of the standard library. A figure includes this header
// before "figures/orbits/mandel.h" (the include order puts it there). A name that src/figures
// defines and this list misses is defined twice: the unit tests and the benchmarks then fail
// to link, naming it.
#pragma once

#define archi bare_archi
#define logspira bare_logspira
#define spherspi bare_spherspi
#define brownl bare_brownl
#define koch bare_koch
#define mink bare_mink
#define cloud2 bare_cloud2
#define mira bare_mira
#define mandel bare_mandel
#define juliab bare_juliab
#define dust bare_dust
#define dustb bare_dustb
#define sier bare_sier
#define pytht1 bare_pytht1
#define pytht2 bare_pytht2
#define pythtd bare_pythtd
#define tree2 bare_tree2
#define tree3 bare_tree3
#define figures bare_figures  // the table: all() and find()
#define orbits bare_orbits    // mandel's bounded()

#include "../../figures/figures.h"

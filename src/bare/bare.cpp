// The routines of the bare build, found in its figure table: the gallery's table compiled
// with the bare build's names (figures/figures.h beside this file).
#include "bare/bare.h"

#include "figures/figures.h"

bare::Routine bare::routine(std::string_view name) {
  const bare_figures::Figure* f = bare_figures::find(name);
  return f ? f->draw : nullptr;
}

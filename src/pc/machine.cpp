#include "pc/machine.h"

namespace pc {
namespace {
Machine default_machine;
Machine* current = &default_machine;
}  // namespace

Machine& machine() { return *current; }

MachineScope::MachineScope(Machine& m) : previous_(current) { current = &m; }
MachineScope::~MachineScope() { current = previous_; }

void Machine::sync() {
  if (display && presented != screen.generation) {
    presented = screen.generation;
    display->present(screen);
  }
}

}  // namespace pc

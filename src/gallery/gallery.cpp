#include "gallery/gallery.h"

#include <iostream>
#include <string>

#include "drawing/grafica.h"
#include "figures/figures.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/exit.h"
#include "pc/graphics.h"
#include "pc/random.h"
#include "pc/speaker.h"
#include "pc/step.h"
#include "pc/tour.h"

namespace {

// What leads from a figure's number to its title on the menu: the number padded to two
// places, then two dots, or three for some entries.
std::string menu_line(const figures::Figure& f) {
  std::string n = std::to_string(f.number);
  if (n.size() < 2) n += ' ';
  switch (f.number) {
    case 12:
    case 21:
    case 29:
    case 31:
    case 38:
      return n + " ... " + f.title;
    default:
      return n + " .. " + f.title;
  }
}

}  // namespace

void init_f() {
  clearviewport();
  gotoxy(5, 5);
  console_write("FRACTALS:   VORTANIQ\n\n");
  console_write("0  .. Uscita\n");
  for (const figures::Figure& f : figures::all()) console_write(menu_line(f) + "\n");
  console_write("Fractal : ");
}

void beep() {
  sound(1000);
  delay(100);
  nosound();
}

namespace {

// The tour, until a key: each figure as an entry of the menu draws it, then held a while.
void tour() {
  const pc::Tour tour;
  for (;;) {
    for (const figures::Figure& f : figures::all()) {
      clearviewport();
      pc::draw_figure(f.draw, f.number);
      beep();
      if (tour.hold(kTourHoldMs)) {
        getch();  // the key that ends the tour is taken
        return;
      }
    }
  }
}

int run(Start start) {
  randomize();
  int uscita = 0;
  short key = 0;
  grafica();
  grafica_palette(0, 0);
  if (start == Start::tour) tour();
  while (uscita == 0) {
    init_f();
    // A failed read leaves key as it was, so the previous choice runs once more (and a first
    // entry that is not a number ends the gallery as entry 0 does); the next read starts on a
    // fresh line. At the end of input the gallery ends after this pass.
    const pc::ReadResult read = pc::read_int(key);
    clearviewport();
    if (key == 0) {
      uscita = 1;
    } else if (const figures::Figure* f = figures::find(key)) {
      pc::draw_figure(f->draw, f->number);
    }
    beep();
    // The key that ends the wait stays in the queue: it starts the next entry.
    while (!kbhit()) {
    }
    if (read == pc::ReadResult::ended) uscita = 1;
  }
  closegraph();
  return 0;
}

}  // namespace

int gallery_main(Start start) {
  try {
    return run(start);
  } catch (const pc::ProgramExit& e) {
    closegraph();
    return e.status;
  } catch (const pc::FloatingPointFault& e) {
    closegraph();
    std::cerr << "vortaniq: " << e.what() << '\n';
    return kFloatingPointFaultStatus;
  } catch (const std::exception& e) {
    closegraph();
    std::cerr << "vortaniq: internal error: " << e.what() << '\n';
    return kInternalErrorStatus;
  }
}

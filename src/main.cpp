// vortaniq: a gallery of eighteen classic fractals on an emulated 640 x 480, 16-colour PC
// screen. Graphics start-up takes the first display that opens: a window when there is a
// desktop, else the terminal when standard input and output are one; else it fails.
#include <cstring>
#include <iostream>
#include <memory>
#include <utility>
#include <vector>

#include "display/stdin/stdin_console.h"
#include "gallery/gallery.h"
#include "pc/machine.h"
#ifdef VORTANIQ_HAVE_WINDOW
#include "display/window/window.h"
#endif
#ifdef VORTANIQ_HAVE_TERMINAL
#include "display/terminal/terminal.h"
#endif

int main(int argc, char** argv) {
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    const bool version = std::strcmp(argv[1], "--version") == 0;
    if (version) {
      std::cout << "vortaniq " << VORTANIQ_VERSION << '\n';
      return 0;
    }
    (help ? std::cout : std::cerr)
        << "usage: vortaniq\n"
           "A fractal gallery: type a figure's number at the prompt \"Fractal : \" and press\n"
           "Enter; any key brings the menu back; 0 ends. It opens a window when there is a\n"
           "desktop, and runs in the terminal otherwise. See vortaniq-export for PNG and SVG.\n";
    return help ? 0 : 2;
  }

  std::vector<std::unique_ptr<pc::Display>> displays;
#ifdef VORTANIQ_HAVE_WINDOW
  displays.push_back(display::make_window());
#endif
#ifdef VORTANIQ_HAVE_TERMINAL
  displays.push_back(display::make_terminal());
#endif
  display::StdinConsole stdin_console;
  pc::MachineDesc desc{.displays = {}, .text_input = &stdin_console};
  for (auto& d : displays) desc.displays.push_back(d.get());
  pc::Machine machine(std::move(desc));
  pc::Current current(machine);
  return gallery_main();
}

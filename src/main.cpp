// vortaniq: a gallery of eighteen classic fractals on an emulated 640 x 480, 16-colour PC
// screen. Graphics start-up takes the first display that opens: a window when there is a
// desktop, else the terminal when standard input and output are one; else it fails.
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/stdin/stdin_console.h"
#include "gallery/gallery.h"
#include "pc/machine.h"
#include "pc/pace.h"
#include "pc/stdout.h"
#ifdef VORTANIQ_HAVE_WINDOW
#include "display/window/window.h"
#endif
#ifdef VORTANIQ_HAVE_TERMINAL
#include "display/terminal/terminal.h"
#endif
#ifdef VORTANIQ_HAVE_WEB
#include "display/web/web.h"
#endif

namespace {

constexpr const char* kUsage =
    "usage: vortaniq [--speed instant|vintage|slow] [--tour]\n"
    "A fractal gallery: type a figure's number at the prompt \"Fractal : \" and press\n"
    "Enter; any key brings the menu back; 0 ends. It opens a window when there is a\n"
    "desktop, and runs in the terminal otherwise. See vortaniq-export for PNG, SVG and GIF.\n"
    "\n"
    "  --speed SPEED  how fast figures are drawn: instant (the default), vintage (about\n"
    "                 the pace of a PC of 1990) or slow (a line or a handful of points at a\n"
    "                 time); F9 in the window steps through them\n"
    "  --tour         the figures one after another at vintage with their explanations,\n"
    "                 each held 4 s, round and round until a key brings the menu (our\n"
    "                 addition, for a classroom screen or a kiosk)\n"
    "  --help         this text\n"
    "  --version      the program's version\n";

// The status after --help or --version: 0 once the text is out, 1 when the standard output
// could not take it (a full disk).
int shown() { return pc::flush_output(std::cout, std::cerr, "vortaniq") ? 0 : 1; }

int usage_error(const std::string& message) {
  std::cerr << "vortaniq: " << message << '\n' << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  pc::Speed speed = pc::Speed::instant;
  Start start = Start::menu;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return shown();
    }
    if (a == "--version") {
      std::cout << "vortaniq " << VORTANIQ_VERSION << '\n';
      return shown();
    }
    if (a == "--tour") {
      start = Start::tour;
      continue;
    }
    std::optional<std::string_view> value;
    if (a == "--speed") {
      if (i + 1 >= argc) return usage_error("--speed needs a value");
      value = argv[++i];
    } else if (a.starts_with("--speed=")) {
      value = a.substr(8);
    } else {
      return usage_error("unknown argument \"" + std::string(a) + "\"");
    }
    const auto s = pc::parse_speed(*value);
    if (!s)
      return usage_error("--speed must be instant, vintage or slow, not \"" + std::string(*value) +
                         "\"");
    speed = *s;
  }

  std::vector<std::unique_ptr<pc::Display>> displays;
#ifdef VORTANIQ_HAVE_WINDOW
  displays.push_back(display::make_window());
#endif
#ifdef VORTANIQ_HAVE_TERMINAL
  displays.push_back(display::make_terminal());
#endif
#ifdef VORTANIQ_HAVE_WEB
  // In the browser: the page's canvas, and the seed, the speed and the tour its address may
  // ask for. A page has no standard input to read a key from.
  displays.push_back(display::make_web());
  if (const auto s = display::web_speed()) speed = *s;
  if (display::web_tour()) start = Start::tour;
  pc::MachineDesc desc{.displays = {}, .fixed_seed = display::web_seed(), .speed = speed};
#else
  display::StdinConsole stdin_console;
  pc::MachineDesc desc{.displays = {}, .text_input = &stdin_console, .speed = speed};
#endif
  for (auto& d : displays) desc.displays.push_back(d.get());
  pc::Machine machine(std::move(desc));
  pc::Current current(machine);
  return gallery_main(start);
}

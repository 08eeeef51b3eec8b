// vortaniq: a gallery of eighteen classic fractals on an emulated 640 x 480, 16-colour PC
// screen. Graphics start-up takes the first display that opens: a window when there is a
// desktop, else the terminal when standard input and output are one; else it fails.
// --terminal leaves the window out.
#include <unistd.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/stdin/stdin_console.h"
#include "display/stdin/tee.h"
#include "figures/figures.h"
#include "gallery/gallery.h"
#include "pc/licence.h"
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

#ifdef VORTANIQ_HAVE_TERMINAL
using TerminalOptionsOrNone = display::TerminalOptions;
#else
struct TerminalOptionsOrNone {};
#endif

constexpr const char* kUsage =
    "usage: vortaniq [--speed instant|vintage|slow] [--tour] [--terminal]\n"
    "                [--terminal-mode MODE] [--colors auto|16|256|24bit] [--verbose]\n"
    "A fractal gallery: type a figure's number at the prompt \"Fractal : \" and press\n"
    "Enter; any key brings the menu back; 0 ends. It opens a window when there is a\n"
    "desktop, and runs in the terminal otherwise. See vortaniq-export for PNG, SVG\n"
    "and GIF.\n"
    "\n"
    "  --speed SPEED  how fast figures are drawn: instant (the default), vintage\n"
    "                 (about the pace of a PC of 1990) or slow (a line or a handful\n"
    "                 of points at a time); F9 in the window steps through them\n"
    "  --tour         the figures one after another at vintage with their\n"
    "                 explanations, each held 4 s, round and round until a key\n"
    "                 brings the menu (our addition, for a classroom screen or a\n"
    "                 kiosk)\n"
    "  --terminal     run in the terminal even where there is a desktop\n"
    "  --terminal-mode MODE\n"
    "                 how the terminal shows the screen: auto (the default), symbols\n"
    "                 (braille dots), blocks (half blocks, for fonts without\n"
    "                 braille), ascii, sixel or kitty (images). auto takes kitty\n"
    "                 images in kitty and Ghostty, sixel in terminals known for it\n"
    "                 or that answer that they draw it, symbols in tmux, screen and\n"
    "                 others, half blocks on the Linux console; an image needs room\n"
    "                 for the picture\n"
    "  --colors DEPTH the symbols' colours: auto (from COLORTERM and TERM), 16, 256\n"
    "                 or 24bit; NO_COLOR set gives symbols without colour\n"
    "  --verbose      say on standard error what the terminal shows and why\n"
    "  --help         this text\n"
    "  --version      the program's version and licence\n"
    "\n"
    "Report bugs at " VORTANIQ_BUGS "\n";

// The status after --help or --version: 0 once the text is out, 1 when the standard output
// could not take it (a full disk).
int shown() { return pc::flush_output(std::cout, std::cerr, "vortaniq") ? 0 : 1; }

int usage_error(const std::string& message) {
  std::cerr << "vortaniq: " << message << '\n' << kUsage;
  return 2;
}

// The terminal's options: --terminal, --verbose, --terminal-mode MODE and --colors DEPTH (also
// as --name=VALUE). Takes argv[i] (and its value, moving i on) when it is one of them: 0 then,
// 2 after a usage error said; -1 when it is none of them.
int terminal_option(int argc, char** argv, int& i, bool& terminal_only,
                    [[maybe_unused]] TerminalOptionsOrNone& options) {
  const std::string_view a = argv[i];
  if (a == "--terminal") {
    terminal_only = true;
    return 0;
  }
#ifdef VORTANIQ_HAVE_TERMINAL
  if (a == "--verbose") {
    options.verbose = true;
    return 0;
  }
  std::string_view name = a, value;
  if (const auto eq = a.find('='); eq != std::string_view::npos) {
    name = a.substr(0, eq);
    value = a.substr(eq + 1);
  } else if (a == "--terminal-mode" || a == "--colors") {
    if (i + 1 >= argc) return usage_error(std::string(a) + " needs a value");
    value = argv[++i];
  }
  const std::string quoted = "\"" + std::string(value) + "\"";
  if (name == "--terminal-mode") {
    const auto m = display::term::parse_mode_choice(value);
    if (!m)
      return usage_error(
          "--terminal-mode must be auto, symbols, blocks, ascii, sixel or kitty, not " + quoted);
    options.choices.mode = *m;
    return 0;
  }
  if (name == "--colors") {
    const auto c = display::term::parse_color_choice(value);
    if (!c) return usage_error("--colors must be auto, 16, 256 or 24bit, not " + quoted);
    options.choices.colors = *c;
    return 0;
  }
#else
  (void)argc;
  if (a == "--verbose") return 0;
#endif
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  pc::Speed speed = pc::Speed::instant;
  Start start = Start::menu;
  bool terminal_only = false;
  TerminalOptionsOrNone terminal;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return shown();
    }
    if (a == "--version") {
      std::cout << "vortaniq " << VORTANIQ_VERSION << '\n' << pc::kLicenceLines;
      return shown();
    }
    if (a == "--tour") {
      start = Start::tour;
      continue;
    }
    if (const int t = terminal_option(argc, argv, i, terminal_only, terminal); t >= 0) {
      if (t) return t;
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
  if (!terminal_only) displays.push_back(display::make_window());
#endif
#ifdef VORTANIQ_HAVE_TERMINAL
  displays.push_back(display::make_terminal(terminal));
#endif
#ifdef VORTANIQ_HAVE_WEB
  // In the browser: the page's canvas, and the seed, the speed and the tour its address may
  // ask for. A page has no standard input to read a key from.
  displays.push_back(display::make_web());
  if (const auto s = display::web_speed()) speed = *s;
  if (display::web_tour()) start = Start::tour;
  std::vector<display::MenuEntry> entries;
  for (const figures::Figure& f : figures::all()) entries.push_back({f.number, f.title});
  display::web_menu(entries);
  pc::MachineDesc desc{.displays = {}, .fixed_seed = display::web_seed(), .speed = speed};
#else
  display::StdinConsole stdin_console;
  // A failed start-up's message, where standard output is not a terminal (a file, a pipe), goes
  // to standard error as well, so that whoever is to press the key reads why.
  display::TeeBuf tee(std::cout.rdbuf(), std::cerr.rdbuf());
  std::ostream both(&tee);
  const bool tee_it = !isatty(STDOUT_FILENO) && !display::same_file(STDOUT_FILENO, STDERR_FILENO);
  pc::MachineDesc desc{.displays = {},
                       .text_input = &stdin_console,
                       .text_output = tee_it ? &both : nullptr,
                       .speed = speed};
#endif
  for (auto& d : displays) desc.displays.push_back(d.get());
  pc::Machine machine(std::move(desc));
  pc::Current current(machine);
  return gallery_main(start);
}

// vortaniq-export: draws figures of the gallery as the gallery draws them (a fresh machine, a
// cleared screen, the standard palette, the same figure code) on the headless display and
// writes them to files: a PNG of the screen exactly, an SVG of the figure's lines and points,
// an animated GIF of the drawing as it grows, or a PDF for paper. Also the widget sheet, every
// figure at once, a figure as a square icon, a figure's explanation as a handout, a figure after
// so many of its steps, its stages side by side, a drawing for a pen plotter, and one sheet of
// the whole gallery.
#include "cli.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "drawing/sheet.h"
#include "export/animate.h"
#include "export/icon.h"
#include "export/paper.h"
#include "export/pdf.h"
#include "export/plotter.h"
#include "export/render.h"
#include "export/shapes.h"
#include "export/sheet.h"
#include "export/stages.h"
#include "export/svg.h"
#include "figures/figures.h"
#include "figures/texts.h"
#include "image/file.h"
#include "image/png.h"
#include "pc/exit.h"
#include "pc/frame.h"
#include "pc/licence.h"
#include "pc/pace.h"
#include "pc/stdout.h"
#include "pc/step.h"

namespace {

// Turns a command line into files or text and an exit status. export_main calls run, which has
// parse fill an Options, refuses combinations that make no sense, and hands over to the function
// for the mode asked for. A single figure and each figure of --all go through export_figure, which
// draws on the headless display and passes the result to the writer for the format, except that
// animations and stages do their own drawing. Errors travel upward as UsageError or Failure and
// become a message and a status in export_main. The options are read-only once parsed, and the
// seed is chosen once per run, so all the figures of one run share it.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage: vortaniq-export [options] FIGURE OUTPUT.png|.svg|.gif|.pdf\n"
    "       vortaniq-export [options] --all DIR\n"
    "       vortaniq-export [--seed N] [--palette NAME] --icon SIZE FIGURE OUTPUT\n"
    "       vortaniq-export [--seed N] [--palette NAME] --stages N FIGURE OUTPUT.png\n"
    "       vortaniq-export [--scale K] widgets OUTPUT.png\n"
    "       vortaniq-export [--seed N] --times\n"
    "       vortaniq-export --explain FIGURE [OUTPUT.pdf]\n"
    "       vortaniq-export [options] --sheet OUTPUT.pdf|.png\n"
    "       vortaniq-export --list | --help | --version\n";

// The ranges are plain text here, while parse() tests against image::kMaxScale,
// exporter::kMinIconSize and the like. A change to one of those constants needs this text changed
// with it.
constexpr const char* kHelp =
    "Draws a figure of the vortaniq gallery as the gallery does, on a cleared 640 x\n"
    "480 screen, and writes it to OUTPUT; the extension tells the format: a .png is\n"
    "the screen exactly (16 indexed colours), a .svg the figure's lines and points\n"
    "as vectors, a .gif the drawing as it grows, 25 frames a second, the finished\n"
    "picture held for two seconds, looping, a .pdf the figure on paper: vectors in\n"
    "dark ink on white, its number and title under it.\n"
    "\n"
    "  FIGURE            a menu number (1, 2, 5, 11, ..., 38) or a routine name\n"
    "                    (koch, mandel, ...); --list shows them all\n"
    "  widgets           as FIGURE: the sheet of the drawing layer's widgets (PNG\n"
    "                    only)\n"
    "  --all DIR         every figure into DIR as NN-routine.png (.svg, .gif, .pdf\n"
    "                    with --format)\n"
    "  --format FORMAT   png, svg, gif or pdf: the format of --all (default png)\n"
    "  --seed N          seed of the random generator for the figures that draw from\n"
    "                    it, 0 to 4294967295 (default: the clock, as the gallery\n"
    "                    does); the same seed gives the same file\n"
    "  --scale K         PNG and GIF: each screen pixel becomes K x K pixels, 1 to 8\n"
    "                    (default 1)\n"
    "  --speed SPEED     GIF only: the pace of the drawing, instant, vintage\n"
    "                    (default; about a PC of 1990) or slow (a line or a handful\n"
    "                    of points a frame)\n"
    "  --palette NAME    standard (default), grey or red-green\n"
    "  --steps K         PNG and SVG: the screen after the figure's first K steps (a\n"
    "                    step is one line or point drawn; 0 is the cleared screen),\n"
    "                    K at most the figure's steps\n"
    "  --stages N        one PNG of N frames side by side, 2 to 12: the figure after\n"
    "                    1/N, 2/N, ... of its steps, each labelled with its step\n"
    "                    count\n"
    "  --icon SIZE       an icon of SIZE x SIZE pixels, 16 to 1024: the square\n"
    "                    around the figure's lit pixels on a black tile with rounded\n"
    "                    corners; a .png in true colour, a .svg as vectors of that\n"
    "                    nominal size\n"
    "  --paper SIZE      PDF and plotter SVG: a4 (default), a3, letter or\n"
    "                    WIDTHxHEIGHTmm (such as 200x150mm), a side 20 to 5000 mm\n"
    "  --orientation O   PDF and plotter SVG: portrait or landscape (default: the\n"
    "                    one the figure fills best)\n"
    "  --plotter         SVG for a pen plotter: strokes only, no background, in\n"
    "                    millimetres on the paper, the paths ordered to keep the\n"
    "                    pen's travel short\n"
    "  --verbose         with --plotter: the pen's travel in the air before and\n"
    "                    after the ordering, on standard output\n"
    "  --sheet OUTPUT    all the figures on one page: a .pdf on the paper, or a .png\n"
    "                    of their screens in a grid, each with its number and title\n"
    "  --list            one line per figure: menu number, routine name, menu title\n"
    "  --explain FIGURE  the figure's explanation as Markdown, a handout: what it\n"
    "                    shows, its mathematics, how its routine draws it, its world\n"
    "                    window; with an OUTPUT.pdf, the figure's PDF with its\n"
    "                    explanation below\n"
    "  --times           one line per figure: menu number, routine name, and how\n"
    "                    long its drawing takes at vintage and at slow\n"
    "  --help            this text\n"
    "  --version         the program's version and licence\n"
    "\n"
    "Exit status: 0 done; 1 a figure could not be drawn or a file (or the standard\n"
    "output) not written; 2 a bad command line or an unknown figure.\n"
    "\n"
    "Report bugs at " VORTANIQ_BUGS "\n";

// Ends the program: status 2 with the usage lines, or status 1 with a message.
struct UsageError {
  std::string message;
};
// Like UsageError this does not derive from std::exception, so each needs its own handler.
// export_all catches Failure alone and goes on to the next figure; a UsageError passes through it
// and ends the run.
struct Failure {
  std::string message;
};

enum class Format { png, svg, gif, pdf };

// An empty optional means the option was not given, which run() needs to know to refuse options
// that do not belong to the chosen mode; defaults are filled in with value_or where a value is
// used. The palette is the exception: it starts as standard, so an explicit "--palette standard"
// cannot be told from none and passes where other palettes are refused.
struct Options {
  bool help = false, version = false, list = false, times = false;
  bool plotter = false, verbose = false;
  std::optional<std::string> sheet;  // --sheet OUTPUT
  std::optional<exporter::Paper> paper;
  std::optional<exporter::Orientation> orientation;
  std::optional<std::string> all;      // --all DIR
  std::optional<std::string> explain;  // --explain FIGURE
  std::optional<Format> format;
  std::optional<unsigned> seed;
  std::optional<int> scale;
  std::optional<int> icon;  // --icon SIZE
  std::optional<pc::Speed> speed;
  std::optional<std::uint64_t> steps;  // --steps K
  std::optional<int> stages;           // --stages N
  exporter::Palette palette = exporter::Palette::standard;
  std::vector<std::string> args;  // FIGURE OUTPUT
};

// A whole decimal number of at most `max`; nullopt for anything else (signs, blanks, overflow).
std::optional<std::uint64_t> decimal(std::string_view s, std::uint64_t max) {
  // from_chars stops at the first character that is no digit and reports success, so "12x" would
  // read as 12 without this check. The empty text is tested by itself because all_of holds for an
  // empty range.
  if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::uint64_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The error code has to be looked at as well as the limit: on overflow from_chars leaves v at 0,
  // which would pass as a small number.
  if (r.ec != std::errc{} || v > max) return std::nullopt;
  return v;
}

// Matches lower case only. "--format PNG" is therefore refused, while an extension may be in
// capitals because format_of lowers it first.
std::optional<Format> parse_format(std::string_view s) {
  if (s == "png") return Format::png;
  if (s == "svg") return Format::svg;
  if (s == "gif") return Format::gif;
  if (s == "pdf") return Format::pdf;
  return std::nullopt;
}

// Reads the words from left to right and checks each value by itself; which options go together is
// left to run(). An option given twice keeps its last value. Since the whole line is parsed before
// run() looks at the result, "--help --bogus" is a usage error and not the help text.
Options parse(int argc, const char* const* argv) {
  Options o;
  bool only_args = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // "-" alone and anything after "--" are arguments, not options.
    if (only_args || a.size() < 2 || a[0] != '-') {
      o.args.emplace_back(a);
      continue;
    }
    if (a == "--") {
      only_args = true;
      continue;
    }
    std::string_view name = a;
    std::optional<std::string_view> inline_value;
    // Splits at the first '=', so "--all=a=b" names the directory "a=b". Words with a single dash
    // are not split: "-h=x" stays whole and is an unknown option.
    if (const auto eq = a.find('='); a.starts_with("--") && eq != std::string_view::npos) {
      name = a.substr(0, eq);
      inline_value = a.substr(eq + 1);
    }
    const std::string option(name);
    // Gives the text after '=' or else takes the next word, moving the loop's own i on so that the
    // word is not read again as an argument. The next word is taken whatever it looks like: "--all
    // --list" asks for a directory named "--list". Call it once per option, as a second call would
    // take another word.
    const auto value = [&]() -> std::string_view {
      if (inline_value) return *inline_value;
      if (i + 1 >= argc) throw UsageError{option + " needs a value"};
      return argv[++i];
    };
    // Refuses "--list=yes" and the like, so that a value is not silently dropped.
    const auto flag = [&](bool& f) {
      if (inline_value) throw UsageError{option + " takes no value"};
      f = true;
    };
    if (name == "--help" || name == "-h") {
      flag(o.help);
    } else if (name == "--version") {
      flag(o.version);
    } else if (name == "--list") {
      flag(o.list);
    } else if (name == "--times") {
      flag(o.times);
    } else if (name == "--plotter") {
      flag(o.plotter);
    } else if (name == "--verbose") {
      flag(o.verbose);
    } else if (name == "--sheet") {
      o.sheet = std::string(value());
    } else if (name == "--paper") {
      const std::string_view v = value();
      std::string why;
      o.paper = exporter::parse_paper(v, &why);
      if (!o.paper) throw UsageError{"unknown paper \"" + std::string(v) + "\": " + why};
    } else if (name == "--orientation") {
      const std::string_view v = value();
      o.orientation = exporter::parse_orientation(v);
      if (!o.orientation)
        throw UsageError{"--orientation must be portrait or landscape, not \"" + std::string(v) +
                         "\""};
    } else if (name == "--explain") {
      o.explain = std::string(value());
    } else if (name == "--all") {
      o.all = std::string(value());
      // export_all looks at the last character of the directory's name, which an empty string does
      // not have.
      if (o.all->empty()) throw UsageError{"--all needs a directory"};
    } else if (name == "--format") {
      const std::string_view v = value();
      o.format = parse_format(v);
      if (!o.format)
        throw UsageError{"--format must be png, svg, gif or pdf, not \"" + std::string(v) + "\""};
    } else if (name == "--seed") {
      const std::string_view v = value();
      const auto n = decimal(v, 0xFFFFFFFFu);
      if (!n)
        throw UsageError{"--seed must be a whole number from 0 to 4294967295, not \"" +
                         std::string(v) + "\""};
      // The limit given to decimal() is the largest 32-bit value, so the cast loses nothing.
      o.seed = static_cast<unsigned>(*n);
    } else if (name == "--scale") {
      const std::string_view v = value();
      // decimal() enforces the upper end only; the lower end is tested next, as 0 is a valid
      // number to it. The same pair of checks serves --icon and --stages.
      const auto n = decimal(v, image::kMaxScale);
      if (!n || *n < 1)
        throw UsageError{"--scale must be a whole number from 1 to " +
                         std::to_string(image::kMaxScale) + ", not \"" + std::string(v) + "\""};
      o.scale = static_cast<int>(*n);
    } else if (name == "--icon") {
      const std::string_view v = value();
      const auto n = decimal(v, exporter::kMaxIconSize);
      if (!n || *n < exporter::kMinIconSize)
        throw UsageError{
            "--icon must be a whole number from " + std::to_string(exporter::kMinIconSize) +
            " to " + std::to_string(exporter::kMaxIconSize) + ", not \"" + std::string(v) + "\""};
      o.icon = static_cast<int>(*n);
    } else if (name == "--speed") {
      const std::string_view v = value();
      o.speed = pc::parse_speed(v);
      if (!o.speed)
        throw UsageError{"--speed must be instant, vintage or slow, not \"" + std::string(v) +
                         "\""};
    } else if (name == "--steps") {
      const std::string_view v = value();
      // Only a number too large for 64 bits is refused here. The real limit is the figure's own
      // count of steps, which is known once it has been drawn, so export_figure checks it.
      o.steps = decimal(v, std::numeric_limits<std::uint64_t>::max());
      if (!o.steps)
        throw UsageError{"--steps must be a whole number of steps, 0 or more, not \"" +
                         std::string(v) + "\""};
    } else if (name == "--stages") {
      const std::string_view v = value();
      const auto n = decimal(v, exporter::kMaxStages);
      if (!n || *n < exporter::kMinStages)
        throw UsageError{"--stages must be a whole number from " +
                         std::to_string(exporter::kMinStages) + " to " +
                         std::to_string(exporter::kMaxStages) +
                         " (one frame is the picture itself, and more than " +
                         std::to_string(exporter::kMaxStages) +
                         " side by side are too small to read), not \"" + std::string(v) + "\""};
      o.stages = static_cast<int>(*n);
    } else if (name == "--palette") {
      const std::string_view v = value();
      const auto p = exporter::parse_palette(v);
      if (!p)
        throw UsageError{"--palette must be standard, grey or red-green, not \"" + std::string(v) +
                         "\""};
      o.palette = *p;
    } else {
      throw UsageError{"unknown option " + std::string(a)};
    }
  }
  return o;
}

// The format a file name asks for by its extension, in either case.
std::optional<Format> format_of(const std::string& path) {
  const auto dot = path.rfind('.');
  // A slash after the last dot means that the dot belongs to a folder: "out.d/koch" has no
  // extension.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
  std::string ext = path.substr(dot + 1);
  // tolower is undefined for negative values other than EOF, and a plain char above 127 may be
  // negative, hence the cast to unsigned char first.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return parse_format(ext);
}

void list(std::ostream& out) {
  for (const figures::Figure& f : figures::all()) {
    char line[160];
    // The title passes through std::string to give %s a terminated text. The whole line, newline
    // included, has to fit the 160 bytes, as snprintf cuts off what is longer.
    std::snprintf(line, sizeof line, "%2d  %-8s  %s\n", f.number, f.routine,
                  std::string(f.title).c_str());
    out << line;
  }
}

// How long each figure's drawing takes at the paced speeds, on the headless display's clock.
void times(std::ostream& out, unsigned seed) {
  for (const figures::Figure& f : figures::all()) {
    char line[160];
    std::uint64_t ms[2] = {};
    for (int i = 0; i < 2; ++i) {
      // Each figure is drawn twice in full, first at vintage and then at slow, with the same seed,
      // so that both columns time the same picture.
      const exporter::Watch watch{
          i == 0 ? pc::Speed::vintage : pc::Speed::slow, pc::Pace::kDisplayFrameNs, {}};
      ms[i] = exporter::render(f.draw, seed, exporter::Palette::standard, &watch).ms;
    }
    std::snprintf(line, sizeof line, "%2d  %-8s  %5.1f s  %5.1f s\n", f.number, f.routine,
                  static_cast<double>(ms[0]) / 1000, static_cast<double>(ms[1]) / 1000);
    out << line;
  }
}

// A menu number (decimal, leading zeros allowed: "01" is 1) or a routine name.
const figures::Figure* lookup(std::string_view s) {
  // Digits are tried as a number first, so a routine whose name was all digits could not be
  // reached by it. The limit of 1000000 keeps the cast to int in range; a larger number falls
  // through to the search by name.
  if (const auto n = decimal(s, 1000000)) return figures::find(static_cast<int>(*n));
  return figures::find(s);
}

// The seed the gallery's randomize() would take now: the low 16 bits of the time in seconds.
unsigned clock_seed() { return static_cast<unsigned>(std::time(nullptr)) & 0xFFFFu; }

std::string name_of(const figures::Figure& f) { return std::to_string(f.number) + " " + f.routine; }

// An argument named in a message: in double quotes, or as quote_path quotes it when it holds
// control characters, which never reach the terminal as they are.
std::string quoted(const std::string& arg) {
  // quote_path hands back the text unchanged when it has nothing to escape, and the plain quotes
  // are added then. Otherwise its own quoting stands, so the text is not quoted twice.
  const std::string shown = image::quote_path(arg);
  return shown == arg ? "\"" + arg + "\"" : shown;
}

// The message for a FIGURE that names none, with the list of those that do; the usage status.
int unknown_figure(const std::string& figure, bool or_widgets, std::ostream& err) {
  // The status is returned and no UsageError thrown, because export_main would print the usage
  // lines after the list of figures and push it up the screen.
  err << "vortaniq-export: unknown figure " << quoted(figure)
      << "; these are the figures, by number or by name"
      << (or_widgets ? " (and \"widgets\", the widget sheet)" : "") << ":\n";
  list(err);
  return kUsageError;
}

// The figure's handout: its caption as a heading, then its explanation.
int explain(const std::string& figure, std::ostream& out, std::ostream& err) {
  const figures::Figure* f = lookup(figure);
  if (!f) return unknown_figure(figure, false, err);
  const std::string_view text = figures::explanation(*f);
  // Both ways to fail come before the first write to out, so a failing --explain leaves no half
  // handout on the standard output.
  if (text.empty()) throw Failure{"figure " + name_of(*f) + " has no explanation"};
  out << "# " << figures::caption(*f) << "\n\n" << text << '\n';
  return kOk;
}

// The progress of a long animation on standard error, when it is a terminal: one line,
// rewritten in place about ten times a second, and cleared at the end.
class Progress {
 public:
  // Descriptor 2 is tested once, here. With standard error sent to a file or a pipe the line is
  // not shown, and the control sequences stay out of it.
  explicit Progress(std::string name) : name_(std::move(name)), shown_(isatty(2) == 1) {}
  // Runs when an exception leaves export_animation too, before export_main prints the message,
  // which then starts on an empty line. Nothing is sent if no progress was drawn.
  ~Progress() {
    if (drawn_) std::fprintf(stderr, "\r\033[K");
  }
  bool shown() const { return shown_; }
  void update(std::uint64_t done_ms, std::uint64_t total_ms) {
    const auto now = std::chrono::steady_clock::now();
    // The first call gets through whatever the time, as last_ is not set yet. The final update may
    // fall inside the 100 ms and go unseen, which does no harm since the line is cleared at the
    // end. The steady clock keeps a change of the system time from stopping the updates.
    if (drawn_ && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    drawn_ = true;
    // A total of 0 counts as finished and avoids a division by zero. With 2500 of 10000 ms done
    // this gives 25.
    const int percent = total_ms ? static_cast<int>(done_ms * 100 / total_ms) : 100;
    // The sequence at the end clears to the edge of the terminal, so a shorter text leaves nothing
    // of a longer one behind it.
    std::fprintf(stderr, "\rvortaniq-export: %s: %.1f s of %.1f s drawn (%d%%)\033[K",
                 name_.c_str(), static_cast<double>(done_ms) / 1000,
                 static_cast<double>(total_ms) / 1000, percent);
    std::fflush(stderr);
  }

 private:
  std::string name_;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_;
};

// Draws, encodes and writes the GIF in that order, so a figure that fails or cannot be encoded
// does not touch the file at path. The palette and seed come from the caller, and a missing speed
// or scale becomes vintage or 1.
void export_animation(const figures::Figure& f, const std::string& path, const Options& o,
                      unsigned seed) {
  exporter::AnimationOptions a;
  a.speed = o.speed.value_or(pc::Speed::vintage);
  a.scale = o.scale.value_or(1);
  a.palette = o.palette;
  a.seed = seed;
  Progress progress(path);
  // The callback stays empty when there is no terminal to write to. It refers to the local
  // progress object, so the options must not be kept beyond this function.
  if (progress.shown())
    a.progress = [&](std::uint64_t done, std::uint64_t total) { progress.update(done, total); };
  exporter::Animation gif;
  try {
    gif = exporter::animate(f, a);
  } catch (const pc::FloatingPointFault& e) {
    // Turned into a Failure so that the message names the figure, and so that export_all, which
    // catches nothing else, can go on with the next one.
    throw Failure{"figure " + name_of(f) + ": " + e.what()};
  }
  // Empty bytes are how animate() tells that encoding failed; the reason is in gif.error.
  if (gif.bytes.empty())
    throw Failure{"cannot encode " + image::quote_path(path) + ": " + gif.error};
  std::string error;
  if (!image::write_file(path, {reinterpret_cast<const char*>(gif.bytes.data()), gif.bytes.size()},
                         &error))
    throw Failure{error};
}

// The facts of a picture of some of the figure's steps: "Steps" before "Software".
exporter::Facts with_steps(exporter::Facts facts, const std::string& steps) {
  // Inserts before the last entry, so the list must not be empty and "Software" must be its last
  // fact, or the steps end up in another place.
  facts.insert(facts.end() - 1, {"Steps", steps});
  return facts;
}

// The figure's stages side by side (--stages), a PNG in true colour; throws Failure.
void export_stages(const figures::Figure& f, const std::string& path, const Options& o,
                   unsigned seed) {
  exporter::Stages st;
  try {
    // o.stages is read without a test: the caller comes here only when it is set.
    st = exporter::draw_stages(f.draw, *o.stages, seed, o.palette);
  } catch (const pc::FloatingPointFault& e) {
    throw Failure{"figure " + name_of(f) + ": " + e.what()};
  }
  std::string steps;
  // Joins the counts with blanks: four stages of a figure of 1000 steps give "250 500 750 1000".
  for (std::uint64_t n : st.steps) steps += (steps.empty() ? "" : " ") + std::to_string(n);
  std::string error;
  if (!image::write_rgba_png(st.width, st.height, st.argb,
                             with_steps(exporter::describe(f, o.palette, seed), steps), path,
                             &error))
    throw Failure{error};
}

// The paper of --paper, or A4.
exporter::Paper paper_of(const Options& o) {
  // The default goes through the same parser as --paper, and its result is used unchecked, so "a4"
  // has to remain a name that parse_paper knows.
  return o.paper ? *o.paper : *exporter::parse_paper("a4");
}

// The facts as one line, for a PDF's subject: "Title: Koch Curve; Figure: 17; ...".
std::string in_words(const exporter::Facts& facts) {
  std::string out;
  for (const auto& [key, text] : facts) out += (out.empty() ? "" : "; ") + key + ": " + text;
  return out;
}

// What the PDF writer needs of a figure: its shapes, the colours its screen shows, its caption
// and, with `explain`, its explanation (a figure without one is a Failure).
exporter::PdfFigure pdf_figure(const figures::Figure& f, const exporter::Rendering& r,
                               bool explain) {
  // The shapes are made from r.calls, so the rendering must have been made with its calls
  // recorded; the colours come from the finished screen.
  exporter::PdfFigure out{exporter::shapes_of(r.calls), r.screen.colors(), figures::caption(f), ""};
  if (explain) {
    out.explanation = figures::explanation(f);
    if (out.explanation.empty()) throw Failure{"figure " + name_of(f) + " has no explanation"};
  }
  return out;
}

// Writes the PDF the function `encode` makes (encode_figure_pdf, encode_sheet_pdf) to path;
// throws Failure.
template <typename Encode>
void write_pdf([[maybe_unused]] const std::string& path, [[maybe_unused]] Encode encode) {
#ifdef VORTANIQ_HAVE_PDF
  // The document is made in memory first and written afterwards, so a failed encoding leaves a
  // file already at path as it was. The function passed in fills the bytes and returns true, or
  // fills the error and returns false.
  std::string bytes, error;
  if (!encode(&bytes, &error)) throw Failure{"cannot encode " + path + ": " + error};
  if (!image::write_file(path, bytes, &error)) throw Failure{error};
#else
  // Without cairo the options for a PDF are still accepted and the figure is still drawn; the run
  // then ends here with status 1 and not as a usage error. The parameters are unused in such a
  // build, hence their maybe_unused.
  throw Failure{"this vortaniq-export was built without PDF (cairo was not found)"};
#endif
}

// The figure as a pen plotter's SVG, and with --verbose what the ordering saved on `report`
// (the standard output); throws Failure.
void export_plotter(const figures::Figure& f, const exporter::Rendering& r, const std::string& path,
                    const Options& o, exporter::Facts facts, std::ostream& report) {
  const std::vector<exporter::Shape> shapes = exporter::shapes_of(r.calls);
  exporter::Paper page;
  // Besides the placement this fills in page, the paper as it will lie, which both the "Paper"
  // fact and the encoder need below.
  const exporter::Placement at =
      exporter::plotter_placement(exporter::extent_of(shapes), paper_of(o), o.orientation, &page);
  std::vector<exporter::PenLayer> layers = exporter::pen_layers(shapes, at);
  // Has to be measured before the next line, which moves the layers away and replaces them with
  // the ordered ones.
  const double before = exporter::pen_up_travel(layers);
  layers = exporter::ordered(std::move(layers));
  const double after = exporter::pen_up_travel(layers);
  // The orientation is read off the page's sides, since o.orientation is empty when the user left
  // the choice open. A page 297 wide and 210 high is landscape; a square one counts as portrait.
  facts.insert(facts.end() - 1,
               {"Paper", page.name + " " +
                             exporter::orientation_name(page.width > page.height
                                                            ? exporter::Orientation::landscape
                                                            : exporter::Orientation::portrait)});
  std::string error;
  if (!image::write_file(
          path, exporter::encode_plotter_svg(layers, r.screen, {page, std::string(f.title), facts}),
          &error))
    throw Failure{error};
  // Comes after the file is written, so a failed write reports no savings.
  if (o.verbose) {
    std::size_t paths = 0;
    for (const exporter::PenLayer& l : layers) paths += l.paths.size();
    char line[200];
    std::snprintf(line, sizeof line,
                  "%s: %zu pen path%s; pen-up travel %.1f mm in drawing order, %.1f mm ordered\n",
                  path.c_str(), paths, paths == 1 ? "" : "s", before, after);
    report << line;
  }
}

// Draws f (after --steps K steps, if given) and writes it to path, with what --verbose tells
// on `report`; throws Failure, and UsageError for a K past the figure's end.
void export_figure(const figures::Figure& f, const std::string& path, Format format,
                   const Options& o, unsigned seed, std::ostream& report) {
  // The GIF and the stages leave before the drawing below because animate() and draw_stages() run
  // the figure themselves; a render here would be wasted.
  if (format == Format::gif) return export_animation(f, path, o, seed);
  if (o.stages) return export_stages(f, path, o, seed);
  exporter::Rendering r;
  try {
    // The last two arguments ask for the record of calls, which the SVG and PDF writers read and
    // the PNG does not need, and for the step to stop after; an empty o.steps draws the whole
    // figure.
    r = exporter::render(f.draw, seed, o.palette, nullptr,
                         format == Format::svg || format == Format::pdf, o.steps);
  } catch (const pc::FloatingPointFault& e) {
    throw Failure{"figure " + name_of(f) + ": " + e.what()};
  }
  // A rendering with fewer steps than asked for means that the figure ended first. A figure of 257
  // steps accepts --steps 257 and refuses 258. The test stands before any writing, so a refused
  // number leaves no file.
  if (o.steps && r.steps < *o.steps)
    throw UsageError{"figure " + name_of(f) + " has " + std::to_string(r.steps) +
                     " steps: --steps must be 0 to " + std::to_string(r.steps) + ", not " +
                     std::to_string(*o.steps)};
  exporter::Facts facts = exporter::describe(f, o.palette, seed);
  if (o.steps) facts = with_steps(std::move(facts), std::to_string(*o.steps));
  if (format == Format::pdf) {
    const exporter::PdfFigure pf = pdf_figure(f, r, o.explain.has_value());
    // The function captures by reference the locals pf and facts. That holds because write_pdf
    // calls it before it returns and does not store it.
    return write_pdf(path, [&](std::string* bytes, std::string* error) {
      return exporter::encode_figure_pdf(pf, {paper_of(o), o.orientation, f.title, in_words(facts)},
                                         bytes, error);
    });
  }
  if (o.plotter) return export_plotter(f, r, path, o, std::move(facts), report);
  std::string error;
  if (o.icon) {
    // Both forms of the icon are cut to this one square, so the PNG and the SVG frame the figure
    // alike. The size goes to the PNG as its real width and height, and to the SVG with the
    // square.
    const exporter::Square square = exporter::lit_square(r.screen);
    const exporter::SvgOptions svg{std::string(f.title), facts};
    const bool written =
        format == Format::png
            ? image::write_rgba_png(*o.icon, *o.icon,
                                    exporter::icon_pixels(r.screen, square, *o.icon), facts, path,
                                    &error)
            : exporter::write_svg(r.calls, r.screen, path, svg, &error,
                                  exporter::SvgIcon{square, *o.icon});
    if (!written) throw Failure{error};
    return;
  }
  // The scale reaches the PNG writer only; run() has already refused --scale for an SVG, so it is
  // not lost without a word.
  const bool written =
      format == Format::png
          ? image::write_png(pc::frame_of(r.screen), path, {o.scale.value_or(1), facts}, &error)
          : exporter::write_svg(r.calls, r.screen, path, {std::string(f.title), facts}, &error);
  if (!written) throw Failure{error};
}

// The widget sheet, drawn on a fresh machine like a figure; it loads the standard palette
// itself, and draws in pixels, so there is no SVG of it.
void export_widgets(const std::string& path, Format format, const Options& o) {
  // These checks cover what run() leaves open for the widget sheet. Its own tests have already
  // refused --icon, --steps, --stages, --plotter and --explain by the time this is called.
  if (format != Format::png) throw UsageError{"the widget sheet is written as a .png only"};
  if (o.speed) throw UsageError{"--speed is for GIF files only"};
  if (o.palette != exporter::Palette::standard)
    throw UsageError{"the widget sheet is drawn under the standard palette only"};
  // The seed is a fixed 0, whatever --seed says, and for that reason the facts below name none.
  const exporter::Rendering r = exporter::render(widget_sheet, 0);
  const exporter::Facts facts = {{"Title", "Widget sheet"},
                                 {"Palette", "standard"},
                                 {"Software", std::string("vortaniq ") + VORTANIQ_VERSION}};
  std::string error;
  if (!image::write_png(pc::frame_of(r.screen), path, {o.scale.value_or(1), facts}, &error))
    throw Failure{error};
}

// Why dir, which could not be made, is no directory, when something is in its place.
std::string in_the_way(const std::string& dir, const std::error_code& ec) {
  // lstat looks at the name itself, where stat would follow a link and report a dangling one as
  // missing. If even lstat finds nothing, the trouble lies elsewhere, such as in a parent folder,
  // and the system's own message is the best there is.
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) return ec.message();
  // For a link that leads somewhere, the stat in this condition replaces st with the facts of the
  // target, and the test for a directory below then judges the target. For anything but a link the
  // stat is skipped and st stays as lstat left it.
  if (S_ISLNK(st.st_mode) && stat(dir.c_str(), &st) != 0) {
    std::error_code ignored;
    const std::filesystem::path to = std::filesystem::read_symlink(dir, ignored);
    return "it is a symbolic link to " + image::quote_path(to.string()) + ", which does not exist";
  }
  if (!S_ISDIR(st.st_mode)) return "a file of that name is in the way";
  return ec.message();
}

// All the figures on one page (--sheet): a PDF on the paper, or the PNG grid of their screens.
void export_sheet(const std::string& path, Format format, const Options& o, unsigned seed) {
  // The figures are drawn together before anything is written, so a fault in one fails the whole
  // sheet, unlike --all, which skips the one that failed.
  std::vector<exporter::SheetFigure> figures;
  try {
    figures = exporter::draw_sheet(seed, o.palette);
  } catch (const pc::FloatingPointFault& e) {
    throw Failure{std::string("a figure of the sheet: ") + e.what()};
  }
  const std::string title = "vortaniq: the " + std::to_string(figures.size()) + " figures";
  const exporter::Facts facts = {{"Title", title},
                                 {"Palette", exporter::palette_name(o.palette)},
                                 {"Seed", std::to_string(seed)},
                                 {"Software", std::string("vortaniq ") + VORTANIQ_VERSION}};
  if (format == Format::pdf) {
    std::vector<exporter::PdfFigure> pages;
    for (const exporter::SheetFigure& sf : figures)
      pages.push_back(pdf_figure(*sf.figure, sf.rendering, false));
    // Like the single figure's PDF this goes through write_pdf, so a build without cairo can still
    // make the sheet as a PNG but not as a PDF.
    return write_pdf(path, [&](std::string* bytes, std::string* error) {
      return exporter::encode_sheet_pdf(pages, {paper_of(o), o.orientation, title, in_words(facts)},
                                        bytes, error);
    });
  }
  const exporter::Picture p = exporter::sheet_picture(figures);
  std::string error;
  if (!image::write_rgba_png(p.width, p.height, p.argb, facts, path, &error)) throw Failure{error};
}

// The checks of the paper, plotter and sheet options that every output shares: `format` is
// the output's (or --all's).
void check_paper_options(const Options& o, Format format) {
  // Once this has passed, a plotter drawing is known to be an SVG. That is why the paper test
  // below can let --plotter through without looking at the format again.
  if (o.plotter && format != Format::svg) throw UsageError{"--plotter writes a .svg only"};
  if (o.verbose && !o.plotter) throw UsageError{"--verbose goes with --plotter"};
  if ((o.paper || o.orientation) && format != Format::pdf && !o.plotter)
    throw UsageError{"--paper and --orientation are for PDF files and plotter SVGs"};
  if (o.plotter && (o.icon || o.stages))
    throw UsageError{"--plotter draws the figure: it does not go with --icon or --stages"};
  if (format == Format::pdf && o.icon) throw UsageError{"an icon is a .png or .svg, not a .pdf"};
}

// Writes the figures one after another with the same options and seed. One Failure makes the final
// status 1 even if the later figures succeed, and the files already written stay.
int export_all(const Options& o, unsigned seed, std::ostream& out, std::ostream& err) {
  const std::string& dir = *o.all;
  const Format format = o.format.value_or(Format::png);
  std::error_code ec;
  // Makes missing parents too, and an existing directory is no error, so a second run writes into
  // the same place. The overload with ec reports by value, which lets the message say what is in
  // the way.
  std::filesystem::create_directories(dir, ec);
  if (ec)
    throw Failure{"cannot create the directory " + image::quote_path(dir) + ": " +
                  in_the_way(dir, ec)};
  // Needs a name that is not empty, which parse() has made sure of. "out" becomes "out/", and
  // "out/" is left alone.
  const std::string prefix = dir.back() == '/' ? dir : dir + "/";
  int status = kOk;
  // A figure that fails does not stop the others.
  for (const figures::Figure& f : figures::all()) {
    char name[64];
    // Two digits with a leading zero keep the files in menu order when sorted by name: figure 5
    // starts with "05-" and comes before "11-".
    std::snprintf(name, sizeof name, "%02d-%s.%s", f.number, f.routine,
                  format == Format::png   ? "png"
                  : format == Format::svg ? "svg"
                  : format == Format::gif ? "gif"
                                          : "pdf");
    try {
      // The one UsageError export_figure throws itself is for --steps, and run() refuses that with
      // --all, so the handler for Failure is enough to keep the loop going.
      export_figure(f, prefix + name, format, o, seed, out);
    } catch (const Failure& e) {
      err << "vortaniq-export: " << e.message << '\n';
      status = kFailed;
    }
  }
  return status;
}

// The modes are tried in a fixed order: help, version, sheet, the handout, list, times, all, and
// last a single FIGURE and OUTPUT. The first that applies refuses the options it has no use for
// and returns. A new option therefore has to be added to the refusals of the modes that cannot
// honour it, or it is ignored there.
int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  const Options o = parse(argc, argv);
  if (o.help) {
    out << kUsage << '\n' << kHelp;
    return kOk;
  }
  if (o.version) {
    out << "vortaniq-export " << VORTANIQ_VERSION << '\n' << pc::kLicenceLines;
    return kOk;
  }
  if (o.sheet) {
    if (!o.args.empty() || o.all || o.format || o.scale || o.speed || o.icon || o.list || o.times ||
        o.explain || o.steps || o.stages || o.plotter || o.verbose)
      throw UsageError{
          "--sheet takes only its OUTPUT, --seed, --palette, --paper and "
          "--orientation"};
    const auto format = format_of(*o.sheet);
    // An empty optional differs from both formats, so a name without a known extension is refused
    // here too and *format can be read below.
    if (format != Format::pdf && format != Format::png)
      throw UsageError{"the sheet is a .pdf or a .png: " + quoted(*o.sheet)};
    if ((o.paper || o.orientation) && format != Format::pdf)
      throw UsageError{"--paper and --orientation are for the sheet as a .pdf"};
    export_sheet(*o.sheet, *format, o, o.seed.value_or(clock_seed()));
    return kOk;
  }
  // --explain FIGURE alone is the handout; with an OUTPUT it is the figure's PDF with its
  // explanation.
  if (o.explain && o.args.empty()) {
    if (o.all || o.format || o.seed || o.scale || o.speed || o.icon || o.list || o.times ||
        o.steps || o.stages || o.palette != exporter::Palette::standard || o.paper ||
        o.orientation || o.plotter || o.verbose)
      throw UsageError{"--explain takes no other arguments, but an OUTPUT.pdf"};
    return explain(*o.explain, out, err);
  }
  if (o.list) {
    if (!o.args.empty() || o.all || o.paper || o.orientation || o.plotter || o.verbose)
      throw UsageError{"--list takes no other arguments"};
    list(out);
    return kOk;
  }
  // Taken once, before any drawing: with --all every figure gets the same seed, even if the clock
  // moves on between them.
  const unsigned seed = o.seed.value_or(clock_seed());
  if (o.times) {
    if (!o.args.empty() || o.all || o.format || o.scale || o.speed || o.steps || o.stages ||
        o.paper || o.orientation || o.plotter || o.verbose)
      throw UsageError{"--times takes no other arguments but --seed"};
    times(out, seed);
    return kOk;
  }
  if (o.all) {
    if (!o.args.empty()) throw UsageError{"--all takes no FIGURE or OUTPUT, only its directory"};
    // With --all an unset --format means PNG. An empty optional equals neither svg nor pdf here,
    // so --scale passes, while in the test for --speed below it differs from gif and is refused.
    if (o.scale && (o.format == Format::svg || o.format == Format::pdf))
      throw UsageError{"--scale is for PNG and GIF files only"};
    if (o.speed && o.format != Format::gif) throw UsageError{"--speed is for GIF files only"};
    if (o.icon) throw UsageError{"--icon makes one icon: give it a FIGURE and an OUTPUT"};
    if (o.steps || o.stages)
      throw UsageError{"--steps and --stages are for one FIGURE and its OUTPUT, not --all"};
    if (o.explain) throw UsageError{"--explain takes one FIGURE, not --all"};
    check_paper_options(o, o.format.value_or(Format::png));
    return export_all(o, seed, out, err);
  }
  std::vector<std::string> args = o.args;
  if (o.explain) {
    if (args.size() > 1) throw UsageError{"too many arguments"};
    // Puts the FIGURE of --explain in front, so that "--explain koch koch.pdf" goes on as if "koch
    // koch.pdf" had been given, and the checks below serve both forms.
    args.insert(args.begin(), *o.explain);
  }
  if (args.size() != 2)
    throw UsageError{args.size() < 2 ? "a FIGURE and an OUTPUT file are needed"
                                     : "too many arguments"};
  const std::string& figure = args[0];
  const std::string& output = args[1];
  const auto format = format_of(output);
  if (!format)
    throw UsageError{"the OUTPUT file must end in .png, .svg, .gif or .pdf: " + quoted(output)};
  if (o.explain && format != Format::pdf)
    throw UsageError{"--explain with an OUTPUT writes a .pdf, not " + quoted(output)};
  check_paper_options(o, *format);
  // A --format that agrees with the extension is let through; only a contradiction is an error.
  if (o.format && o.format != format)
    throw UsageError{"--format goes with --all; the format of a single file is its extension"};
  if (o.scale && (format == Format::svg || format == Format::pdf))
    throw UsageError{"--scale is for PNG and GIF files only"};
  if (o.speed && format != Format::gif) throw UsageError{"--speed is for GIF files only"};
  if (o.scale && o.icon) throw UsageError{"--scale does not go with --icon, which has its size"};
  if (o.icon && format == Format::gif) throw UsageError{"an icon is a .png or .svg, not a .gif"};
  if (o.steps && o.stages)
    throw UsageError{"--steps and --stages do not go together: --stages chooses its own steps"};
  if (o.steps && format == Format::gif)
    throw UsageError{"--steps is for PNG and SVG files; a GIF shows every step"};
  if (o.stages && format != Format::png) throw UsageError{"--stages writes a .png only"};
  if (o.stages && o.scale) throw UsageError{"--scale does not go with --stages"};
  if (o.icon && (o.steps || o.stages))
    throw UsageError{"--icon is the finished figure: it does not go with --steps or --stages"};
  // Tested before the lookup because the sheet is no figure, and after the checks above, which
  // hold for it as well.
  if (figure == "widgets") {
    if (o.icon) throw UsageError{"--icon is for figures, not the widget sheet"};
    if (o.plotter || o.explain) throw UsageError{"the widget sheet is written as a .png only"};
    if (o.steps || o.stages) throw UsageError{"the widget sheet has no steps"};
    export_widgets(output, *format, o);
    return kOk;
  }
  const figures::Figure* f = lookup(figure);
  // The lookup comes after the checks of the options, so a line with both a bad combination and an
  // unknown figure reports the combination.
  if (!f) return unknown_figure(figure, true, err);
  export_figure(*f, output, *format, o, seed, out);
  return kOk;
}

}  // namespace

// Returns the status and does not end the process, and writes its text to the two streams it is
// given, so a caller can pass its own and read them. The progress line of an animation is the
// exception and goes straight to stderr.
int export_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  int status = kOk;
  try {
    status = run(argc, argv, out, err);
  } catch (const UsageError& e) {
    err << "vortaniq-export: " << e.message << '\n'
        << kUsage << "Try 'vortaniq-export --help' for more.\n";
    status = kUsageError;
  } catch (const Failure& e) {
    err << "vortaniq-export: " << e.message << '\n';
    status = kFailed;
  } catch (const std::exception& e) {
    // Last resort for what the two types above do not cover, such as a failed allocation, so that
    // it too ends with a message and status 1 and not by terminating the program.
    err << "vortaniq-export: " << e.what() << '\n';
    status = kFailed;
  }
  // What was written counts only once it is out: a full disk found by the last flush (or by
  // an earlier one) is a failure too.
  if (!pc::flush_output(out, err, "vortaniq-export") && status == kOk) status = kFailed;
  // A failed flush changes only a status of 0; an earlier 1 or 2 says more about what went wrong
  // and is kept.
  return status;
}

// Drawing one picture on a machine of its own, as the gallery draws it, for the export tool,
// its tests and its benchmark: a fresh PC stand-in on the headless display, graphics started
// by grafica(), the standard palette (then another scheme if asked), the random generator
// seeded, the world map and pen as at program start, a cleared screen, and the routine run to
// completion (or for so many steps) with every world-level call recorded.
//
// It also names what the files carry about a figure: the facts written as PNG text chunks
// and as the SVG's title and description.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drawing/call_log.h"
#include "figures/figures.h"
#include "pc/frame.h"
#include "pc/pace.h"
#include "pc/screen.h"

namespace exporter {

// The three schemes of grafica_palette: (0, 0), (0, 4) and (6, 8).
enum class Palette { standard, grey, red_green };

// "standard", "grey", "red-green"; parse_palette takes the same names.
const char* palette_name(Palette p);
std::optional<Palette> parse_palette(std::string_view name);

struct Rendering {
  pc::Screen screen;                 // the screen when the routine returned (or was stopped)
  std::vector<drawing::Call> calls;  // its world-level calls, in order
  std::uint64_t steps = 0;           // the steps it made (pc/step.h)
  std::uint64_t ms = 0;              // how long the drawing took at the watched pace
};

// Watching the drawing at a pace, on the headless display's virtual clock: `frame` gets the
// frame as it is shown, with the milliseconds since the drawing began — first the cleared
// screen at 0, then every frame of the pace, last the finished picture at the drawing's end.
struct Watch {
  pc::Speed speed = pc::Speed::vintage;
  std::uint64_t frame_ns = pc::Pace::kDisplayFrameNs;
  std::function<void(const pc::Frame&, std::uint64_t ms)> frame;  // may be empty
};

// Runs `draw` (not null) as described above, under `palette`, with the generator seeded by
// `seed`, on a machine of its own, watched when `watch` is not null: the machine that is
// current before is current again afterwards, its world map and pen untouched. What the
// routine throws (pc::FloatingPointFault) passes through. Without `record_calls` the calls
// are left empty (a PNG needs only the screen, and drawing goes faster unobserved). With
// `steps`, the routine is stopped after that many steps (pc::draw_steps): the screen is the one
// after them, the calls are those that made them (with the window calls before), and
// Rendering::steps is fewer when the routine has fewer.
Rendering render(void (*draw)(), unsigned seed, Palette palette = Palette::standard,
                 const Watch* watch = nullptr, bool record_calls = true,
                 std::optional<std::uint64_t> steps = std::nullopt);

using Facts = std::vector<std::pair<std::string, std::string>>;

// What a file of figure f says about itself, in this order: "Title" (the menu title),
// "Figure" (the menu number), "Routine", "Palette", "Seed" (only for a figure that draws from
// the random generator) and "Software" ("vortaniq <version>").
Facts describe(const figures::Figure& f, Palette palette, unsigned seed);

}  // namespace exporter

// The web display: the gallery on an HTML canvas, compiled to WebAssembly with emscripten.
// The page (index.html) holds a 640 x 480 <canvas id="screen"> and scales it; web.js, the
// JavaScript half, draws the frames, queues the page's keys (and its step controls apart),
// shows the stepping's status in the bar, plays the beep through Web Audio and suspends the
// program (Asyncify) while it waits, so the browser stays responsive.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pc/display.h"
#include "pc/pace.h"

namespace display {

std::unique_ptr<pc::Display> make_web();

// The seed the page asks for with ?seed=N (N from 0 to 4294967295, decimal); none when the
// address has no such parameter or its value is not such a number.
std::optional<std::uint32_t> web_seed();
// The drawing speed the page asks for with ?speed=instant|vintage|slow; none when the address
// has no such parameter or names no speed.
std::optional<pc::Speed> web_speed();
// Whether the page asks for the tour with ?tour (any value, or none).
bool web_tour();

// One entry of the menu, as the page names it to assistive technology and in its title.
struct MenuEntry {
  int number;
  std::string_view title;  // Latin-1
};
// Tells the page the menu's entries (Module.onMenu), before the gallery starts.
void web_menu(std::span<const MenuEntry> entries);

namespace web {

// A seed as the page's parameter gives it: decimal digits only, at most 4294967295.
std::optional<std::uint32_t> parse_seed(const char* text);

// The entries as the page reads them: one line each, the number, a tab, the title in UTF-8.
std::string menu_text(std::span<const MenuEntry> entries);

}  // namespace web
}  // namespace display

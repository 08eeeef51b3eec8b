// What the page is sent of the explanation panel: JSON texts that web.js parses and shows as
// HTML. A panel comes in two halves, so that a present stays cheap while a figure grows: the
// figure's own parts (heading, paragraphs, source, or at the menu the keys), sent when the
// figure changes, and the live parts (the marked line, the state lines, the line a screen
// reader announces), sent at a present that changes them.
//
// Pure functions of an explain::Panel: no calls into the page, so they are built and tested
// natively too. The texts are UTF-8 and pass as they are; only what JSON must escape is
// escaped.
#pragma once
#include <string>
#include <string_view>

#include "explain/panel.h"

namespace display::web {

// The figure's own parts:
//   {"heading":"17 · Koch Curve","paragraphs":["…",…],"source":["line 1",…],
//    "keys":[["F1","…"],…]}
// with every part present (empty arrays where the panel has none). Two panels of the same
// figure (or both of the menu) give the same text.
std::string panel_figure_json(const explain::Panel& panel);

// The live parts: {"marked":12,"state":["step 3 of 258",…],"live":"step 3 of 258: …"};
// marked is an index into the source (-1: no line marked); live is the line a screen reader
// announces, explain::live_line(panel).
std::string panel_state_json(const explain::Panel& panel, std::string_view live);

// Appends text to out as a JSON string, quotes included: '"' and '\' escaped, control
// characters as \n, \t or \u00XX; everything else, UTF-8 included, as it is.
void append_json_string(std::string& out, std::string_view text);

}  // namespace display::web

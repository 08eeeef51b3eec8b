// What a figure says about itself: the explanation for learners (what the picture shows, the
// mathematics, how the routine does without recursion and what its depth does, the world window
// and why the picture stands mirrored) and the routine's own source. Both are files beside the
// routine, src/figures/<group>/<routine>.md and .cpp, embedded in the program at build time, so
// every display, the export tool and the documentation read one copy that cannot drift.
//
// The texts are UTF-8: printable ASCII and newlines, and in the explanations no other characters
// than those of kExplanationSymbols, so a window font, a terminal and a web page can show them.
// An explanation is plain paragraphs separated by one blank line, no heading (the title is the
// figure table's), names of the routine's variables in `backticks`.
//
// Relies on the figure table (figures.h) for the routine's name. Cannot say anything about a
// figure whose files are not in src/figures: such a figure gets empty texts.
#pragma once
#include <string>
#include <string_view>

#include "figures/figures.h"

namespace figures {

// The characters beyond ASCII that an explanation may use, in UTF-8.
inline constexpr std::string_view kExplanationSymbols = "π×−²³√≈≤≥·—½¼→";

// f's explanation, without a trailing newline; empty when it has none.
std::string_view explanation(const Figure& f);
// The text of f's routine file, exactly as in the source tree; empty when there is none.
std::string_view source(const Figure& f);
// That file's path relative to src/figures, e.g. "curves/koch.cpp"; empty when there is none.
std::string_view source_path(const Figure& f);
// The figure's caption, as the README and the handouts head it: "17 · Koch Curve (`koch`)".
std::string caption(const Figure& f);

}  // namespace figures

// Text as a terminal prints it: the code points of a UTF-8 text, and where the terminal takes
// no UTF-8 (a locale of another character set) ASCII in place of the few symbols that the
// gallery's texts use (figures::kExplanationSymbols, the middle dot of a heading or a status,
// the arrow of a drawing call): π as "pi", × as "x", → as "->". One table holds them all.
// Pure: text in, code points out.
//
// Every code point counts as one terminal column: the texts hold no wide or combining
// characters.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace display::term {

// The code points that print text (UTF-8); a byte that starts no sequence of it is '?'. With
// utf8 false every code point above ASCII is its ASCII stand-in (ascii_for).
std::vector<std::uint32_t> printable(std::string_view text, bool utf8);

// The ASCII stand-in of a code point above ASCII: "pi" for π, "^2" for ², "->" for →; "?" for
// one the table does not know.
std::string_view ascii_for(std::uint32_t cp);

}  // namespace display::term

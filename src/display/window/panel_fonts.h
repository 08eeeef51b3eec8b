// The window's TrueType fonts, DejaVu Sans and DejaVu Sans Mono from Debian's
// fonts-dejavu-core, embedded byte for byte at build time (tools/bin2cpp.cpp) so that the
// installed program reads no font file. Their licence, Bitstream Vera's, is in the package's
// copyright file.
#pragma once
#include <span>

namespace display::window {

std::span<const unsigned char> sans_font();  // DejaVuSans.ttf
std::span<const unsigned char> mono_font();  // DejaVuSansMono.ttf

}  // namespace display::window

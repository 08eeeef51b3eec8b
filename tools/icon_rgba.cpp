// icon_rgba: the export tool's icon of a figure (export/icon.h) as raw pixels, for the window
// to carry in itself (display/window/icon.h). Build-time only.
//   icon_rgba FIGURE SIZE OUT
// draws FIGURE (a routine name) with seed 1 and writes its SIZE x SIZE icon to OUT: each pixel
// 0xAARRGGBB as four bytes, little-endian, row by row. Writes OUT whole or not at all.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "export/icon.h"
#include "export/render.h"
#include "figures/figures.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: icon_rgba FIGURE SIZE OUT\n";
    return 2;
  }
  const figures::Figure* f = figures::find(std::string_view(argv[1]));
  const int size = std::atoi(argv[2]);
  if (!f || size < exporter::kMinIconSize || size > exporter::kMaxIconSize) {
    std::cerr << "icon_rgba: no figure " << argv[1] << " or a bad size " << argv[2] << '\n';
    return 2;
  }
  const exporter::Rendering r =
      exporter::render(f->draw, 1, exporter::Palette::standard, nullptr, false);
  const auto pixels = exporter::icon_pixels(r.screen, exporter::lit_square(r.screen), size);
  const std::string out = argv[3], tmp = out + ".tmp";
  std::FILE* file = std::fopen(tmp.c_str(), "wb");
  if (!file) {
    std::perror(tmp.c_str());
    return 1;
  }
  bool ok = true;
  for (const std::uint32_t p : pixels) {
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 8),
        static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 24)};
    ok = ok && std::fwrite(bytes, 1, 4, file) == 4;
  }
  ok = std::fclose(file) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::perror(out.c_str());
    std::remove(tmp.c_str());
    return 1;
  }
  return 0;
}

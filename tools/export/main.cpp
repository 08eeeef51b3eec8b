// vortaniq-export: figures of the gallery as PNG, SVG and GIF files (see cli.h).
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "cli.h"

int main(int argc, char** argv) {
  // Where the standard output is no terminal, its texts (--help, --explain, --list) are held
  // whole until the final flush instead of going out in 4 KB pieces, so that a write that fails
  // (a full disk) fails there and is reported with its reason (pc/stdout.h).
  static char buffer[1 << 16];
  if (!isatty(STDOUT_FILENO)) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  return export_main(argc, argv, std::cout, std::cerr);
}

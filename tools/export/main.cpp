// vortaniq-export: figures of the gallery as PNG, SVG and GIF files (see cli.h).
#include <iostream>

#include "cli.h"

int main(int argc, char** argv) { return export_main(argc, argv, std::cout, std::cerr); }

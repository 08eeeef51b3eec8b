// The figures' own files as the build embeds them (cmake/embed_figures.cmake): each routine's
// source file and the explanation beside it, named by their paths relative to src/figures.
// For figures/texts.cpp only; everyone else reads them through figures/texts.h.
#pragma once
#include <span>
#include <string_view>

namespace figures {

struct EmbeddedFile {
  std::string_view path;  // e.g. "curves/koch.cpp", "curves/koch.md"
  std::string_view text;  // the file's bytes, exactly
};

// Every <group>/<name>.cpp and <group>/<name>.md under src/figures, sorted by path.
std::span<const EmbeddedFile> embedded_files();

}  // namespace figures

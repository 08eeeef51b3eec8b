/*
 * Finds a figure's embedded files by routine name, scanning the table on each call, and hands out
 * views into it, not copies.
 */
#include "figures/texts.h"

#include "figures/embedded.h"

namespace figures {
namespace {

// The embedded file <group>/<routine><ext> of f, or null.
const EmbeddedFile* file_of(const Figure& f, std::string_view ext) {
  const std::string name = "/" + std::string(f.routine) + std::string(ext);
  for (const EmbeddedFile& e : embedded_files()) {
    const std::string_view path = e.path;
    // The first slash must be the one that starts name, so deeper paths fail: in "dusts/dust.cpp"
    // it stands at 5, which is 14 - 9.
    if (path.ends_with(name) && path.find('/') == path.size() - name.size()) return &e;
  }
  return nullptr;
}

}  // namespace

std::string_view explanation(const Figure& f) {
  const EmbeddedFile* e = file_of(f, ".md");
  if (!e) return {};
  // Trimming shortens only this local view; the embedded bytes keep their trailing newline.
  std::string_view text = e->text;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
  return text;
}

std::string_view source(const Figure& f) {
  const EmbeddedFile* e = file_of(f, ".cpp");
  return e ? e->text : std::string_view{};
}

std::string_view source_path(const Figure& f) {
  const EmbeddedFile* e = file_of(f, ".cpp");
  return e ? e->path : std::string_view{};
}

std::string caption(const Figure& f) {
  return std::to_string(f.number) + " · " + f.title + " (`" + f.routine + "`)";
}

}  // namespace figures

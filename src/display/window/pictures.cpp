/*
 * Picks a folder and a name for a screenshot. The environment and user-dirs.dirs fill a Places,
 * which becomes an ordered list of folders, and the first one that proves usable on disk wins. A
 * missing variable, file or folder is no error: it yields an empty string or path, and the next
 * choice takes over.
 */
#include "display/window/pictures.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <system_error>

namespace display::window {

namespace fs = std::filesystem;

std::vector<fs::path> screenshot_candidates(const Places& places) {
  std::vector<fs::path> out;
  const auto add = [&](const fs::path& p) {
    const fs::path folder = (p / "vortaniq").lexically_normal();
    for (const fs::path& q : out)
      if (q == folder) return;
    out.push_back(folder);
  };
  const fs::path home = fs::path(places.home).lexically_normal();
  const fs::path pictures = fs::path(places.pictures).lexically_normal();
  const auto same = [](fs::path a, fs::path b) {
    // "/home/ada/" and "/home/ada" are one folder.
    if (!a.has_filename()) a = a.parent_path();
    if (!b.has_filename()) b = b.parent_path();
    return a == b;
  };
  if (pictures.is_absolute() && !(home.is_absolute() && same(pictures, home))) add(pictures);
  if (home.is_absolute()) add(home / "Pictures");
  return out;
}

fs::path screenshot_folder(const std::vector<fs::path>& candidates) {
  for (const fs::path& folder : candidates) {
    std::error_code ec;
    // create_directory makes one level only, so the parent must exist already; a pictures folder
    // that is missing is passed over, not made.
    if (!fs::is_directory(folder.parent_path(), ec)) continue;
    fs::create_directory(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) continue;
    if (access(folder.c_str(), W_OK | X_OK) == 0) return folder;
  }
  return {};
}

std::string user_dirs_pictures(std::string_view text, const std::string& home) {
  constexpr std::string_view kName = "XDG_PICTURES_DIR";
  const auto skip_blanks = [](std::string_view& v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  };
  const bool home_is_absolute = !home.empty() && home.front() == '/';
  std::string found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline: npos + 1 would wrap to 0, remove nothing and loop for
    // ever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    skip_blanks(line);
    if (!line.starts_with(kName)) continue;
    line.remove_prefix(kName.size());
    skip_blanks(line);
    if (!line.starts_with('=')) continue;
    line.remove_prefix(1);
    skip_blanks(line);
    if (!line.starts_with('"')) continue;
    line.remove_prefix(1);

    std::string value;
    if (line.starts_with("$HOME")) {
      line.remove_prefix(5);
      // A slash or the closing quote must follow at once, so "$HOMEWARD/x" is refused; it stays in
      // `line` for the loop below.
      if (!home_is_absolute || !(line.starts_with('/') || line.starts_with('"'))) continue;
      value = home;
    } else if (!line.starts_with('/')) {
      continue;
    }
    bool closed = false;
    for (std::size_t k = 0; k < line.size() && !closed; ++k) {
      if (line[k] == '"') {
        closed = true;
      } else {
        // Stepping past the backslash first makes an escaped quote part of the value instead of
        // its end.
        if (line[k] == '\\' && k + 1 < line.size()) ++k;
        value += line[k];
      }
    }
    if (closed) found = value;
  }
  return found;
}

Places screenshot_places() {
  Places p;
  if (const char* home = std::getenv("HOME")) p.home = home;
  fs::path config;
  if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && c[0] == '/')
    config = c;
  else if (!p.home.empty() && p.home.front() == '/')
    config = fs::path(p.home) / ".config";
  if (config.empty()) return p;
  std::ifstream file(config / "user-dirs.dirs", std::ios::binary);
  std::string text(64 * 1024, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer makes read() fail, yet gcount() still tells how much arrived: 0
  // when the file did not open.
  text.resize(static_cast<std::size_t>(file.gcount()));
  p.pictures = user_dirs_pictures(text, p.home);
  return p;
}

std::string screenshot_name(const std::tm& t, int n) {
  char stamp[64];
  // When strftime returns 0 the buffer's contents are unspecified, so it is emptied before being
  // read as a string.
  if (std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &t) == 0) stamp[0] = '\0';
  std::string name = std::string("vortaniq-") + stamp;
  if (n > 1) name += "-" + std::to_string(n);
  return name + ".png";
}

std::string shown_path(const fs::path& file, const std::string& home) {
  fs::path h = fs::path(home).lexically_normal();
  if (!h.has_filename()) h = h.parent_path();
  if (h.is_absolute() && h != "/") {
    // Whole components are compared: with home "/home/ada", "/home/adam/x.png" gives
    // "../adam/x.png" and is shown in full. A relative `file` gives an empty result and also stays
    // as it is.
    const fs::path rel = file.lexically_normal().lexically_relative(h);
    if (!rel.empty() && *rel.begin() != ".." && rel != ".") return (fs::path("~") / rel).string();
  }
  return file.string();
}

}  // namespace display::window

// Where the window's screenshots go: into a folder `vortaniq` of the user's pictures folder,
// made when the first screenshot is saved, else into the current directory. The pictures
// folder is the one `xdg-user-dir PICTURES` names, else ~/Pictures when it exists. (A program
// started from the desktop's menu has / or the home folder as its current directory, where a
// screenshot would be refused or lost among the user's files.)
//
// The choice is split so that each part can be tested on its own: screenshot_places asks the
// system, screenshot_candidates turns the answers into folders (no I/O), screenshot_folder
// finds the first folder that can take a file.
//
// For the web display: a page has no file system of its own, so its screenshot button hands
// the PNG (named as screenshot_name names it) to the browser as a download, and the browser
// puts it where the user keeps downloads. Nothing here applies there.
#pragma once
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace display::window {

struct Places {
  std::string pictures;  // what xdg-user-dir PICTURES printed; "" when it could not tell
  std::string home;      // $HOME; "" when it is not set
};

// The folders to try, best first, without repeats: <pictures>/vortaniq when `pictures` is an
// absolute path other than the home folder itself (xdg-user-dir names the home folder when no
// pictures folder is set up), then <home>/Pictures/vortaniq when `home` is absolute.
std::vector<std::filesystem::path> screenshot_candidates(const Places& places);

// The first candidate whose parent is a folder (symbolic links followed) and which is, or
// can be made as, a folder that this process may write into; empty, meaning the current
// directory, when there is none. A candidate that is made stays, even if a later step fails.
std::filesystem::path screenshot_folder(const std::vector<std::filesystem::path>& candidates);

// Runs argv (argv[0] looked up in PATH, no shell) with standard input and error on /dev/null
// and returns its first line of output without the newline. nullopt when it cannot be
// started, prints no line of at most max_bytes, ends with a status other than 0, or has not
// ended within timeout_ms (it is then killed). Keeps no more than max_bytes + 1 bytes of it.
std::optional<std::string> first_line_of(const std::vector<std::string>& argv,
                                         std::size_t max_bytes, int timeout_ms);

// This process's places: xdg-user-dir PICTURES, given a second, and $HOME.
Places screenshot_places();

// The screenshot's file name for local time t: "vortaniq-2024-05-01-12-34-56.png", and for
// n > 1 (a name already taken in that second) "vortaniq-2024-05-01-12-34-56-2.png".
std::string screenshot_name(const std::tm& t, int n = 1);

// A saved file as the title bar shows it: under the home folder with "~" in its place.
std::string shown_path(const std::filesystem::path& file, const std::string& home);

}  // namespace display::window

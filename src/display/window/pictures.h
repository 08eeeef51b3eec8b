// Where the window's screenshots go: into a folder `vortaniq` of the user's pictures folder,
// made when the first screenshot is saved, else into the current directory. The pictures
// folder is the one the user's user-dirs.dirs names (the XDG user directories: the file that
// xdg-user-dirs-update writes and xdg-user-dir reads), else ~/Pictures when it exists. (A
// program started from the desktop's menu has / or the home folder as its current directory,
// where a screenshot would be refused or lost among the user's files.)
//
// The choice is split so that each part can be tested on its own: screenshot_places asks the
// system, user_dirs_pictures reads the file's text and screenshot_candidates turns the answers
// into folders (neither does I/O), screenshot_folder finds the first folder that can take a
// file.
//
// For the web display: a page has no file system of its own, so its screenshot button hands
// the PNG (named as screenshot_name names it) to the browser as a download, and the browser
// puts it where the user keeps downloads. Nothing here applies there.
#pragma once
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace display::window {

struct Places {
  std::string pictures;  // the pictures folder user-dirs.dirs names; "" when it names none
  std::string home;      // $HOME; "" when it is not set
};

// The folders to try, best first, without repeats: <pictures>/vortaniq when `pictures` is an
// absolute path other than the home folder itself (user-dirs.dirs names the home folder,
// "$HOME/", for a pictures folder that is not set up), then <home>/Pictures/vortaniq when `home` is
// absolute.
std::vector<std::filesystem::path> screenshot_candidates(const Places& places);

// The first candidate whose parent is a folder (symbolic links followed) and which is, or
// can be made as, a folder that this process may write into; empty, meaning the current
// directory, when there is none. A candidate that is made stays, even if a later step fails.
std::filesystem::path screenshot_folder(const std::vector<std::filesystem::path>& candidates);

// The pictures folder that the text of a user-dirs.dirs file names: the value of its last
// line XDG_PICTURES_DIR="VALUE" (blanks allowed before the name and around the '='), where
// VALUE is "$HOME/Path" (or "$HOME" alone), taken under `home`, or an absolute "/Path"; a
// backslash in VALUE stands for the character after it, and the value ends at its closing
// quote. Lines of any other form are left out, as the XDG user directories define them: a
// comment, another folder, a relative path, a "$HOME" with no absolute `home`, a value that
// is not closed. "" when no line names the folder.
std::string user_dirs_pictures(std::string_view text, const std::string& home);

// This process's places: the pictures folder that $XDG_CONFIG_HOME/user-dirs.dirs names (with
// no absolute XDG_CONFIG_HOME, ~/.config/user-dirs.dirs; its first 64 KiB), and $HOME.
Places screenshot_places();

// The screenshot's file name for local time t: "vortaniq-2024-05-01-12-34-56.png", and for
// n > 1 (a name already taken in that second) "vortaniq-2024-05-01-12-34-56-2.png".
std::string screenshot_name(const std::tm& t, int n = 1);

// A saved file as the title bar shows it: under the home folder with "~" in its place.
std::string shown_path(const std::filesystem::path& file, const std::string& home);

}  // namespace display::window

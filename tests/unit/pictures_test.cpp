// Where the window's screenshots go: the folders tried and in which order, which of them can
// take a file (on real folders in a scratch directory), reading the pictures folder from
// user-dirs.dirs, how the title bar shows the file, and the file's name.
#ifdef VORTANIQ_HAVE_WINDOW
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "display/window/pictures.h"

namespace {

namespace fs = std::filesystem;
namespace w = display::window;

// One row of the table below: places holds the pictures folder first and the home folder second,
// and folders is the exact list expected back, in order. An empty folders list means that no place
// is left to try.
struct CandidateCase {
  const char* what;
  w::Places places;
  std::vector<fs::path> folders;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Without it a failing case would be printed as raw bytes instead of its description.
void PrintTo(const CandidateCase& c, std::ostream* os) { *os << c.what; }

class Candidates : public testing::TestWithParam<CandidateCase> {};

TEST_P(Candidates, PicturesFolderThenHomePictures) {
  // The comparison covers order and length, so a folder listed twice fails as well. For
  // {"/home/ada", "/home/ada/"} the two differ only by a trailing slash and still count as the
  // home folder, which leaves just /home/ada/Pictures/vortaniq.
  EXPECT_EQ(w::screenshot_candidates(GetParam().places), GetParam().folders);
}

INSTANTIATE_TEST_SUITE_P(
    Places, Candidates,
    testing::Values(CandidateCase{"a pictures folder of its own",
                                  {"/home/ada/Bilder", "/home/ada"},
                                  {"/home/ada/Bilder/vortaniq", "/home/ada/Pictures/vortaniq"}},
                    CandidateCase{"the pictures folder is ~/Pictures",
                                  {"/home/ada/Pictures/", "/home/ada"},
                                  {"/home/ada/Pictures/vortaniq"}},
                    // user-dirs.dirs names the home folder when no pictures folder is set up.
                    CandidateCase{"user-dirs.dirs names the home folder",
                                  {"/home/ada", "/home/ada/"},
                                  {"/home/ada/Pictures/vortaniq"}},
                    CandidateCase{"no pictures folder named",
                                  {"", "/home/ada"},
                                  {"/home/ada/Pictures/vortaniq"}},
                    CandidateCase{"a relative answer is no folder",
                                  {"Pictures", "/home/ada"},
                                  {"/home/ada/Pictures/vortaniq"}},
                    CandidateCase{"no HOME", {"/srv/pictures", ""}, {"/srv/pictures/vortaniq"}},
                    CandidateCase{"a relative HOME", {"", "ada"}, {}},
                    CandidateCase{"nothing at all", {"", ""}, {}}));

// A scratch directory, removed with all it holds.
struct Scratch {
  fs::path dir;
  Scratch() {
    // mkdtemp replaces the six X characters in place, so the name must be a writable array and not
    // a pointer to a literal.
    char name[] = "/tmp/vortaniq-pictures-XXXXXX";
    dir = mkdtemp(name);
  }
  ~Scratch() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing, since an
    // exception leaving a destructor would end the whole test program. A symbolic link inside the
    // folder is removed as a link and not followed.
    fs::remove_all(dir, ec);
  }
};

TEST(ScreenshotFolder, MakesTheFirstFolderThatCanBeMade) {
  Scratch s;
  fs::create_directories(s.dir / "Bilder");
  fs::create_directories(s.dir / "Pictures");
  // No pictures folder at "Missing"; "Blocked" has a file where the folder would go.
  fs::create_directories(s.dir / "Blocked");
  // The temporary stream is closed at the end of this statement, so the file is on disk before the
  // folders are tried.
  std::ofstream(s.dir / "Blocked" / "vortaniq") << "not a folder";
  // The two unusable candidates come first, so the call has to get past both kinds of failure
  // before it reaches Bilder. Pictures would work too and stands last to show where the search
  // stops.
  const std::vector<fs::path> candidates = {
      s.dir / "Missing" / "vortaniq", s.dir / "Blocked" / "vortaniq", s.dir / "Bilder" / "vortaniq",
      s.dir / "Pictures" / "vortaniq"};
  EXPECT_EQ(w::screenshot_folder(candidates), s.dir / "Bilder" / "vortaniq");
  EXPECT_TRUE(fs::is_directory(s.dir / "Bilder" / "vortaniq"));
  // Just the last folder of a candidate may be made. A missing parent rules the candidate out and
  // must not be created on the way.
  EXPECT_FALSE(fs::exists(s.dir / "Missing"));
  // The search ends at the first success, so later candidates leave nothing behind on disk.
  EXPECT_FALSE(fs::exists(s.dir / "Pictures" / "vortaniq"));
  EXPECT_TRUE(fs::is_regular_file(s.dir / "Blocked" / "vortaniq"));
  // A second time the folder is there and is taken as it is.
  std::ofstream(s.dir / "Bilder" / "vortaniq" / "earlier.png") << "x";
  EXPECT_EQ(w::screenshot_folder(candidates), s.dir / "Bilder" / "vortaniq");
  // The earlier screenshot must survive, so an existing folder is neither emptied nor made anew.
  EXPECT_TRUE(fs::exists(s.dir / "Bilder" / "vortaniq" / "earlier.png"));
}

TEST(ScreenshotFolder, FollowsALinkedPicturesFolder) {
  Scratch s;
  fs::create_directories(s.dir / "real");
  fs::create_directory_symlink(s.dir / "real", s.dir / "Pictures");
  // The path comes back as it was given, through the link and not resolved to "real", while the
  // new folder itself appears in the link's target.
  EXPECT_EQ(w::screenshot_folder({s.dir / "Pictures" / "vortaniq"}),
            s.dir / "Pictures" / "vortaniq");
  EXPECT_TRUE(fs::is_directory(s.dir / "real" / "vortaniq"));
}

TEST(ScreenshotFolder, IsTheCurrentDirectoryWhenNothingTakesIt) {
  Scratch s;
  std::ofstream(s.dir / "file") << "x";
  // An empty path stands for the current directory, both for an empty list and when every
  // candidate fails.
  EXPECT_EQ(w::screenshot_folder({}), fs::path());
  // Under a file, and where not even root may make a folder.
  EXPECT_EQ(w::screenshot_folder({s.dir / "file" / "vortaniq", "/proc/vortaniq"}), fs::path());
  EXPECT_FALSE(fs::exists("/proc/vortaniq"));
}

// One line of user-dirs.dirs (or a few), with home "/home/ada", and the pictures folder it
// names: "" for none.
struct LineCase {
  const char* what;
  const char* text;
  const char* pictures;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

class UserDirs : public testing::TestWithParam<LineCase> {};

TEST_P(UserDirs, PicturesFolderOfTheLines) {
  // The result is compared as text, so a trailing slash in the file is kept: "$HOME/" gives
  // /home/ada/ and "$HOME" gives /home/ada.
  EXPECT_EQ(w::user_dirs_pictures(GetParam().text, "/home/ada"), GetParam().pictures);
}

// The rows after the comment case all expect "", because a value counts only in double quotes and
// when it is absolute or starts with $HOME as a whole name. Inside the quotes a backslash makes
// the next character literal, so \$ gives a plain dollar sign. A rejected line does not clear a
// folder found on an earlier line.
INSTANTIATE_TEST_SUITE_P(
    Lines, UserDirs,
    testing::Values(
        LineCase{"under the home folder", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                 "/home/ada/Bilder"},
        LineCase{"absolute", "XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
        LineCase{"the home folder itself", "XDG_PICTURES_DIR=\"$HOME/\"", "/home/ada/"},
        LineCase{"$HOME alone", "XDG_PICTURES_DIR=\"$HOME\"", "/home/ada"},
        LineCase{"blanks around", " \tXDG_PICTURES_DIR = \"$HOME/Images\"  # mine",
                 "/home/ada/Images"},
        LineCase{"quoted characters", R"(XDG_PICTURES_DIR="$HOME/My \"Best\" \$ Pictures\\")",
                 R"(/home/ada/My "Best" $ Pictures\)"},
        LineCase{"a space in the name", "XDG_PICTURES_DIR=\"$HOME/My Pictures\"",
                 "/home/ada/My Pictures"},
        LineCase{"the last line counts",
                 "XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n",
                 "/home/ada/New"},
        LineCase{"a later bad line leaves the earlier",
                 "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_PICTURES_DIR=\"Pictures\"\n",
                 "/home/ada/Bilder"},
        LineCase{"among the other folders",
                 "# This file is written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/"
                 "Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Immagini\"\nXDG_VIDEOS_DIR=\"$HOME/Video\"\n",
                 "/home/ada/Immagini"},
        LineCase{"a comment", "# XDG_PICTURES_DIR=\"$HOME/Bilder\"", ""},
        LineCase{"another folder", "XDG_PICTURES_DIRS=\"$HOME/Bilder\"", ""},
        LineCase{"another folder's name", "XDG_DOWNLOAD_DIR=\"$HOME/Bilder\"", ""},
        LineCase{"relative", "XDG_PICTURES_DIR=\"Pictures\"", ""},
        LineCase{"$HOME run on", "XDG_PICTURES_DIR=\"$HOMEPAGE/x\"", ""},
        LineCase{"another variable", "XDG_PICTURES_DIR=\"$USER/x\"", ""},
        LineCase{"tilde", "XDG_PICTURES_DIR=\"~/Pictures\"", ""},
        LineCase{"no quotes", "XDG_PICTURES_DIR=$HOME/Pictures", ""},
        LineCase{"not closed", "XDG_PICTURES_DIR=\"$HOME/Pictures", ""},
        LineCase{"no value", "XDG_PICTURES_DIR=", ""}, LineCase{"empty", "", ""}));

// A plain TEST can share the name UserDirs with the fixture above, because the parameterised cases
// are registered under the suite name Lines/UserDirs.
TEST(UserDirs, HomeRelativeNeedsAnAbsoluteHome) {
  EXPECT_EQ(w::user_dirs_pictures("XDG_PICTURES_DIR=\"$HOME/Bilder\"", ""), "");
  EXPECT_EQ(w::user_dirs_pictures("XDG_PICTURES_DIR=\"$HOME/Bilder\"", "ada"), "");
  EXPECT_EQ(w::user_dirs_pictures("XDG_PICTURES_DIR=\"/srv/photos\"", ""), "/srv/photos");
}

// An environment variable set for the length of a test, then restored.
class Env {
 public:
  // The old value is copied before setenv runs, since the pointer from getenv may no longer be
  // valid afterwards. The name is kept as a bare pointer and must outlive the object, as the
  // string literals used here do. A null value unsets the variable, which differs from setting it
  // to "".
  Env(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // Objects for the same variable may be nested: they are destroyed in reverse order, so each puts
  // back what it found.
  ~Env() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  // A copy would restore the variable a second time, possibly over a newer value.
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

 private:
  const char* name_;
  // Empty when the variable was not set at all, so that the destructor can tell this from a
  // variable set to "".
  std::optional<std::string> old_;
};

TEST(ScreenshotPlaces, ReadUserDirsAndHome) {
  Scratch s;
  fs::create_directories(s.dir / "config");
  fs::create_directories(s.dir / ".config");
  std::ofstream(s.dir / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  std::ofstream(s.dir / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Images\"\n";
  // Declared after the scratch folder and therefore destroyed before it, so HOME is put back
  // before the folder it names is removed.
  const Env home("HOME", s.dir.c_str());
  {
    // The inner block limits this setting to the first check. The two user-dirs.dirs files name
    // different folders, so the answer, Bilder or Images, tells which one was read.
    const Env config("XDG_CONFIG_HOME", (s.dir / "config").c_str());
    const w::Places p = w::screenshot_places();
    EXPECT_EQ(p.home, s.dir.string());
    EXPECT_EQ(p.pictures, (s.dir / "Bilder").string());
  }
  // Without XDG_CONFIG_HOME, or with one that is not absolute: ~/.config.
  for (const char* config : {static_cast<const char*>(nullptr), "", "config"}) {
    const Env c("XDG_CONFIG_HOME", config);
    EXPECT_EQ(w::screenshot_places().pictures, (s.dir / "Images").string())
        << (config ? config : "(unset)");
  }
  {
    // Hides the outer HOME until the end of this block, after which HOME is the scratch folder
    // again for the last check.
    const Env no_home("HOME", nullptr);
    const Env no_config("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(w::screenshot_places().home, "");
    EXPECT_EQ(w::screenshot_places().pictures, "");
  }
  // An absolute folder without the file gives no pictures folder: there is no falling back to
  // ~/.config, although a usable file lies there.
  const Env elsewhere("XDG_CONFIG_HOME", (s.dir / "nothing here").c_str());
  EXPECT_EQ(w::screenshot_places().pictures, "");
}

struct ShownCase {
  const char* file;
  const char* home;
  const char* shown;
};

class Shown : public testing::TestWithParam<ShownCase> {};

TEST_P(Shown, HomeBecomesATilde) {
  // Home is matched by whole path components, so /home/adam is not taken to lie under /home/ada. A
  // trailing slash on home makes no difference, and a home of "/" or "" shortens nothing.
  EXPECT_EQ(w::shown_path(GetParam().file, GetParam().home), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Shown,
    testing::Values(
        ShownCase{"/home/ada/Pictures/vortaniq/a.png", "/home/ada", "~/Pictures/vortaniq/a.png"},
        ShownCase{"/home/ada/Pictures/vortaniq/a.png", "/home/ada/", "~/Pictures/vortaniq/a.png"},
        ShownCase{"/home/adam/a.png", "/home/ada", "/home/adam/a.png"},
        ShownCase{"/srv/a.png", "/home/ada", "/srv/a.png"},
        ShownCase{"/srv/a.png", "/", "/srv/a.png"}, ShownCase{"/srv/a.png", "", "/srv/a.png"},
        ShownCase{"a.png", "/home/ada", "a.png"}));

TEST(ScreenshotName, DateTimeAndNumber) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so 124 and 4 have to come out as 2024 and
  // 05, with the smaller fields padded to two digits.
  t.tm_year = 2024 - 1900;
  t.tm_mon = 4;  // May
  t.tm_mday = 1;
  t.tm_hour = 9;
  t.tm_min = 3;
  t.tm_sec = 7;
  EXPECT_EQ(w::screenshot_name(t), "vortaniq-2024-05-01-09-03-07.png");
  EXPECT_EQ(w::screenshot_name(t, 2), "vortaniq-2024-05-01-09-03-07-2.png");
  // Zero gives the same name as leaving the number out, without a suffix.
  EXPECT_EQ(w::screenshot_name(t, 0), "vortaniq-2024-05-01-09-03-07.png");
}

}  // namespace
#endif

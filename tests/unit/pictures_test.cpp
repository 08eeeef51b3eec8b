// Where the window's screenshots go: the folders tried and in which order, which of them can
// take a file (on real folders in a scratch directory), running xdg-user-dir safely, how the
// title bar shows the file, and the file's name.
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

struct CandidateCase {
  const char* what;
  w::Places places;
  std::vector<fs::path> folders;
};

void PrintTo(const CandidateCase& c, std::ostream* os) { *os << c.what; }

class Candidates : public testing::TestWithParam<CandidateCase> {};

TEST_P(Candidates, PicturesFolderThenHomePictures) {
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
                    // xdg-user-dir answers with the home folder when no pictures folder is set up.
                    CandidateCase{"xdg-user-dir names the home folder",
                                  {"/home/ada", "/home/ada/"},
                                  {"/home/ada/Pictures/vortaniq"}},
                    CandidateCase{
                        "no xdg-user-dir", {"", "/home/ada"}, {"/home/ada/Pictures/vortaniq"}},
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
    char name[] = "/tmp/vortaniq-pictures-XXXXXX";
    dir = mkdtemp(name);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

TEST(ScreenshotFolder, MakesTheFirstFolderThatCanBeMade) {
  Scratch s;
  fs::create_directories(s.dir / "Bilder");
  fs::create_directories(s.dir / "Pictures");
  // No pictures folder at "Missing"; "Blocked" has a file where the folder would go.
  fs::create_directories(s.dir / "Blocked");
  std::ofstream(s.dir / "Blocked" / "vortaniq") << "not a folder";
  const std::vector<fs::path> candidates = {
      s.dir / "Missing" / "vortaniq", s.dir / "Blocked" / "vortaniq", s.dir / "Bilder" / "vortaniq",
      s.dir / "Pictures" / "vortaniq"};
  EXPECT_EQ(w::screenshot_folder(candidates), s.dir / "Bilder" / "vortaniq");
  EXPECT_TRUE(fs::is_directory(s.dir / "Bilder" / "vortaniq"));
  EXPECT_FALSE(fs::exists(s.dir / "Missing"));
  EXPECT_FALSE(fs::exists(s.dir / "Pictures" / "vortaniq"));
  EXPECT_TRUE(fs::is_regular_file(s.dir / "Blocked" / "vortaniq"));
  // A second time the folder is there and is taken as it is.
  std::ofstream(s.dir / "Bilder" / "vortaniq" / "earlier.png") << "x";
  EXPECT_EQ(w::screenshot_folder(candidates), s.dir / "Bilder" / "vortaniq");
  EXPECT_TRUE(fs::exists(s.dir / "Bilder" / "vortaniq" / "earlier.png"));
}

TEST(ScreenshotFolder, FollowsALinkedPicturesFolder) {
  Scratch s;
  fs::create_directories(s.dir / "real");
  fs::create_directory_symlink(s.dir / "real", s.dir / "Pictures");
  EXPECT_EQ(w::screenshot_folder({s.dir / "Pictures" / "vortaniq"}),
            s.dir / "Pictures" / "vortaniq");
  EXPECT_TRUE(fs::is_directory(s.dir / "real" / "vortaniq"));
}

TEST(ScreenshotFolder, IsTheCurrentDirectoryWhenNothingTakesIt) {
  Scratch s;
  std::ofstream(s.dir / "file") << "x";
  EXPECT_EQ(w::screenshot_folder({}), fs::path());
  // Under a file, and where not even root may make a folder.
  EXPECT_EQ(w::screenshot_folder({s.dir / "file" / "vortaniq", "/proc/vortaniq"}), fs::path());
  EXPECT_FALSE(fs::exists("/proc/vortaniq"));
}

struct RunCase {
  const char* what;
  std::vector<std::string> argv;
  std::optional<std::string> line;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.what; }

class FirstLine : public testing::TestWithParam<RunCase> {};

TEST_P(FirstLine, OfWhatTheProgramPrints) {
  EXPECT_EQ(w::first_line_of(GetParam().argv, 64, 2000), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, FirstLine,
    testing::Values(
        RunCase{"the first line only",
                {"printf", "/home/ada/My Pictures\nmore\n"},
                "/home/ada/My Pictures"},
        // The arguments reach the program as they are: there is no shell to expand them.
        RunCase{"no shell", {"printf", "%s\n", "$HOME; echo `id`"}, "$HOME; echo `id`"},
        RunCase{"64 bytes fit", {"printf", "%064d\n", "7"}, std::string(63, '0') + "7"},
        RunCase{"65 bytes do not", {"printf", "%065d\n", "7"}, std::nullopt},
        RunCase{"endless output is cut off", {"yes", std::string(70, 'a')}, std::nullopt},
        RunCase{"no newline", {"printf", "/home/ada"}, std::nullopt},
        RunCase{"an empty line", {"printf", "\n"}, std::nullopt},
        RunCase{"nothing", {"true"}, std::nullopt},
        RunCase{"a failure after a line", {"sh", "-c", "echo /home/ada; exit 3"}, std::nullopt},
        RunCase{"killed by a signal", {"sh", "-c", "echo /home/ada; kill -9 $$"}, std::nullopt},
        RunCase{"no such program", {"vortaniq-no-such-program"}, std::nullopt},
        RunCase{"no program at all", {}, std::nullopt}));

TEST(FirstLine, KillsAProgramThatDoesNotEnd) {
  // One that prints its line and goes on running, one that closes its output first, and one
  // whose lines never end.
  EXPECT_EQ(w::first_line_of({"sh", "-c", "echo /home/ada; exec sleep 30"}, 64, 200), std::nullopt);
  EXPECT_EQ(w::first_line_of({"sh", "-c", "echo /home/ada; exec sleep 30 >&-"}, 64, 200),
            std::nullopt);
  EXPECT_EQ(w::first_line_of({"yes", "/home/ada"}, 64, 200), std::nullopt);
}

// An environment variable set for the length of a test, then restored.
class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~Env() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ScreenshotPlaces, AsksXdgUserDirAndHome) {
  Scratch s;
  fs::create_directories(s.dir / "config");
  std::ofstream(s.dir / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  const Env home("HOME", s.dir.c_str());
  const Env config("XDG_CONFIG_HOME", (s.dir / "config").c_str());
  const w::Places p = w::screenshot_places();
  EXPECT_EQ(p.home, s.dir.string());
  EXPECT_EQ(p.pictures, (s.dir / "Bilder").string());
  {
    const Env no_home("HOME", nullptr);
    EXPECT_EQ(w::screenshot_places().home, "");
  }
  const Env no_path("PATH", "/nonexistent");
  EXPECT_EQ(w::screenshot_places().pictures, "");
}

struct ShownCase {
  const char* file;
  const char* home;
  const char* shown;
};

class Shown : public testing::TestWithParam<ShownCase> {};

TEST_P(Shown, HomeBecomesATilde) {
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
  t.tm_year = 2024 - 1900;
  t.tm_mon = 4;  // May
  t.tm_mday = 1;
  t.tm_hour = 9;
  t.tm_min = 3;
  t.tm_sec = 7;
  EXPECT_EQ(w::screenshot_name(t), "vortaniq-2024-05-01-09-03-07.png");
  EXPECT_EQ(w::screenshot_name(t, 2), "vortaniq-2024-05-01-09-03-07-2.png");
  EXPECT_EQ(w::screenshot_name(t, 0), "vortaniq-2024-05-01-09-03-07.png");
}

}  // namespace
#endif

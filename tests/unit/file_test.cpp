// The file writer on a real file system: what it replaces and what it leaves alone (modes,
// owners, symbolic links, devices, FIFOs and sockets, files we may not write), for both ways
// of staging the bytes; that the unnamed way never writes a byte into a file that has a name;
// the temporaries of runs that are gone; and how a path is quoted in a message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "image/file.h"
#include "temp_dir.h"

namespace image {
void PrintTo(Staging s, std::ostream* os) {
  *os << (s == Staging::named_temporary ? "named temporary" : "unnamed when possible");
}
}  // namespace image

namespace {

namespace fs = std::filesystem;
using image::Staging;

using testfs::slurp;
using testfs::TempDir;

void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

mode_t mode_of(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(stat(p.c_str(), &st), 0) << p;
  return st.st_mode & 07777;
}

mode_t current_umask() {
  const mode_t m = umask(022);
  umask(m);
  return m;
}

const char* name_of(Staging s) {
  return s == Staging::named_temporary ? "named_temporary" : "unnamed_when_possible";
}

class FileStaging : public ::testing::TestWithParam<Staging> {
 protected:
  bool write(const std::string& path, const std::string& bytes, std::string* error = nullptr) {
    std::string ignored;
    return image::write_file(path, bytes, error ? error : &ignored, GetParam());
  }
};

TEST_P(FileStaging, CreatesAndReplacesAndLeavesNothingElse) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(write(dir / "out.png", "first, longer", &error)) << error;
  EXPECT_EQ(mode_of(dir / "out.png"), 0666 & ~current_umask());
  ASSERT_TRUE(write(dir / "out.png", "second", &error)) << error;
  EXPECT_EQ(slurp(dir / "out.png"), "second");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.png"});
}

TEST_P(FileStaging, AReplacedFileKeepsItsMode) {
  TempDir dir;
  spit(dir / "out.png", "old");
  ASSERT_EQ(chmod((dir / "out.png").c_str(), 0604), 0);
  ASSERT_TRUE(write(dir / "out.png", "new"));
  EXPECT_EQ(slurp(dir / "out.png"), "new");
  EXPECT_EQ(mode_of(dir / "out.png"), 0604u);
}

// Symbolic links as the output, each set up in a fresh directory with the folders "links" and
// "data": the link stays as it was, and the file at the end of its chain gets the bytes.
struct LinkCase {
  const char* what;
  std::vector<std::pair<const char*, const char*>> links;  // link -> what it names
  const char* output;                                      // the path given, in the directory
  const char* file;                                        // the file that gets the bytes
  bool exists;                                             // that file is there beforehand
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.what; }

class FileLinks : public ::testing::TestWithParam<std::tuple<Staging, LinkCase>> {};

TEST_P(FileLinks, AreWrittenThroughAndStay) {
  const auto& [staging, c] = GetParam();
  TempDir dir;
  fs::create_directory(dir.path / "links");
  fs::create_directory(dir.path / "data");
  if (c.exists) spit(dir / c.file, "old bytes, longer than the new");
  // "$" stands for the directory, for absolute links.
  const auto target_of = [&](std::string to) {
    return to.starts_with("$") ? dir.path.string() + to.substr(1) : to;
  };
  for (const auto& [link, to] : c.links) fs::create_symlink(target_of(to), dir.path / link);
  std::string error;
  ASSERT_TRUE(image::write_file(dir / c.output, "new", &error, staging)) << error;
  EXPECT_EQ(slurp(dir / c.file), "new");
  for (const auto& [link, to] : c.links) {
    ASSERT_TRUE(fs::is_symlink(dir.path / link)) << link << " was replaced";
    EXPECT_EQ(fs::read_symlink(dir.path / link).string(), target_of(to));
  }
  // Nothing beside the file, or beside the links.
  EXPECT_EQ(dir.entries("data"), std::vector<std::string>{fs::path(c.file).filename()});
  EXPECT_EQ(dir.entries("links").size(), c.links.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileLinks,
    ::testing::Combine(::testing::Values(Staging::unnamed_when_possible, Staging::named_temporary),
                       ::testing::Values(LinkCase{"relative link",
                                                  {{"links/out.png", "../data/real.png"}},
                                                  "links/out.png",
                                                  "data/real.png",
                                                  true},
                                         LinkCase{"absolute link",
                                                  {{"links/out.png", "$/data/real.png"}},
                                                  "links/out.png",
                                                  "data/real.png",
                                                  true},
                                         LinkCase{"chain of links",
                                                  {{"links/a.png", "b.png"},
                                                   {"links/b.png", "../data/real.png"}},
                                                  "links/a.png",
                                                  "data/real.png",
                                                  true},
                                         LinkCase{"link to nothing yet",
                                                  {{"links/out.png", "../data/new.png"}},
                                                  "links/out.png",
                                                  "data/new.png",
                                                  false})),
    [](const auto& info) {
      std::string name =
          std::string(name_of(std::get<0>(info.param))) + "_" + std::get<1>(info.param).what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST_P(FileStaging, ALinkLoopOrALinkToAFolderIsAnError) {
  TempDir dir;
  fs::create_directory(dir.path / "sub");
  fs::create_symlink("b.png", dir.path / "a.png");
  fs::create_symlink("a.png", dir.path / "b.png");
  fs::create_symlink("sub", dir.path / "folder.png");
  for (const char* output : {"a.png", "folder.png"}) {
    std::string error;
    EXPECT_FALSE(write(dir / output, "bytes", &error)) << output;
    EXPECT_NE(error.find("cannot write " + (dir / output) + ": "), std::string::npos) << error;
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.png", "b.png", "folder.png", "sub"}));
  EXPECT_TRUE(fs::is_empty(dir.path / "sub"));
}

// Runs fn with the file permissions of an unprivileged user and returns what it returned: as
// root (who may write any file) with the file system IDs of nobody, which also drops root's
// file capabilities until they are set back.
bool unprivileged(const std::function<bool()>& fn) {
  if (geteuid() != 0) return fn();
  setfsgid(65534);
  setfsuid(65534);
  const bool dropped = setfsuid(static_cast<uid_t>(-1)) == 65534;
  const bool result = dropped && fn();
  setfsuid(0);
  setfsgid(0);
  EXPECT_TRUE(dropped) << "could not take the file system IDs of nobody";
  return result;
}

TEST_P(FileStaging, AFileWeMayNotWriteStaysAsItWas) {
  TempDir dir;
  ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);  // the directory would allow the rename
  spit(dir / "ro.png", "read only");
  ASSERT_EQ(chmod((dir / "ro.png").c_str(), 0444), 0);
  const std::string path = dir / "ro.png";
  const Staging staging = GetParam();
  EXPECT_TRUE(unprivileged([&] {
    std::string error;
    return !image::write_file(path, "replaced", &error, staging) &&
           error == "cannot write " + path + ": " + std::strerror(EACCES);
  }));
  EXPECT_EQ(slurp(path), "read only");
  EXPECT_EQ(mode_of(path), 0444u);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"ro.png"});
}

TEST_P(FileStaging, AReplacedFileKeepsItsOwnerGroupAndSetIdBits) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another owner takes root";
  TempDir dir;
  const std::string path = dir / "out.png";
  spit(path, "old");
  ASSERT_EQ(chown(path.c_str(), 65534, 65533), 0);
  ASSERT_EQ(chmod(path.c_str(), 06751), 0);
  std::string error;
  ASSERT_TRUE(write(path, "new", &error)) << error;
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65533u);
  EXPECT_EQ(st.st_mode & 07777, 06751u);
  EXPECT_EQ(slurp(path), "new");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.png"});
}

TEST_P(FileStaging, AHardLinkedFileIsReplacedUnderTheNameGivenOnly) {
  TempDir dir;
  spit(dir / "out.png", "old");
  fs::create_hard_link(dir.path / "out.png", dir.path / "other.png");
  ASSERT_TRUE(write(dir / "out.png", "new"));
  EXPECT_EQ(slurp(dir / "out.png"), "new");
  EXPECT_EQ(slurp(dir / "other.png"), "old");  // never a half-written picture under it
  EXPECT_EQ(fs::hard_link_count(dir.path / "other.png"), 1u);
}

// A device node of our own, as /dev has it (major, minor); false where we may not make one.
bool make_device(const std::string& path, mode_t type, unsigned major, unsigned minor) {
  return mknod(path.c_str(), type | 0666, makedev(major, minor)) == 0;
}

TEST_P(FileStaging, ACharacterDeviceIsWrittenIntoAndStays) {
  TempDir dir;
  const std::string null = dir / "null", full = dir / "full";
  if (!make_device(null, S_IFCHR, 1, 3) || !make_device(full, S_IFCHR, 1, 7))
    GTEST_SKIP() << "no device nodes here: " << std::strerror(errno);
  fs::create_symlink("null", dir.path / "out.png");
  std::string error;
  EXPECT_TRUE(write(dir / "out.png", "bytes", &error)) << error;
  EXPECT_TRUE(write(null, "bytes", &error)) << error;
  EXPECT_FALSE(write(full, "bytes", &error));
  EXPECT_EQ(error, "cannot write " + full + ": " + std::strerror(ENOSPC));
  for (const std::string& node : {null, full}) {
    struct stat st {};
    ASSERT_EQ(lstat(node.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << node << " was replaced";
  }
  EXPECT_TRUE(fs::is_symlink(dir.path / "out.png"));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"full", "null", "out.png"}));
}

// A FIFO at dir/out.png, also named dir/keep so that release() can let go a reader that waits
// on it should the FIFO have been replaced by a file.
struct Fifo {
  std::string path, keep;
  explicit Fifo(const TempDir& dir) : path(dir / "out.png"), keep(dir / "keep") {
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(link(path.c_str(), keep.c_str()), 0);
  }
  void release() const { close(open(keep.c_str(), O_RDWR | O_CLOEXEC)); }
};

TEST_P(FileStaging, AFifoGetsTheBytesAndStays) {
  TempDir dir;
  const Fifo fifo(dir);
  const std::string bytes(200000, 'v');  // more than a pipe holds
  std::string got;
  std::thread reader([&] { got = slurp(fifo.path); });
  std::string error;
  EXPECT_TRUE(write(fifo.path, bytes, &error)) << error;
  fifo.release();
  reader.join();
  EXPECT_EQ(got.size(), bytes.size());
  EXPECT_TRUE(fs::is_fifo(fifo.path));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"keep", "out.png"}));
}

TEST_P(FileStaging, AFifoWhoseReaderGoesAwayIsABrokenPipe) {
  TempDir dir;
  const Fifo fifo(dir);
  // The reader leaves at once: the write fails, on the first byte or once the pipe is full.
  std::thread reader([&] { close(open(fifo.path.c_str(), O_RDONLY | O_CLOEXEC)); });
  std::string error;
  EXPECT_FALSE(write(fifo.path, std::string(200000, 'v'), &error));
  fifo.release();
  reader.join();
  EXPECT_EQ(error, "cannot write " + fifo.path + ": " + std::strerror(EPIPE));
  EXPECT_TRUE(fs::is_fifo(fifo.path));
}

TEST_P(FileStaging, ASocketOrABlockDeviceIsRefusedAndStays) {
  TempDir dir;
  const std::string sock = dir / "sock.png", block = dir / "block.png";
  const int fd = testfs::unix_socket(sock, true);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  std::vector<std::pair<std::string, std::string>> cases = {{sock, "it is a socket"}};
  if (make_device(block, S_IFBLK, 7, 200)) cases.emplace_back(block, "it is a block device");
  for (const auto& [path, why] : cases) {
    std::string error;
    EXPECT_FALSE(write(path, "bytes", &error)) << path;
    EXPECT_EQ(error, "cannot write " + path + ": " + why);
  }
  close(fd);
  EXPECT_TRUE(fs::is_socket(sock));
  if (cases.size() > 1) {
    EXPECT_TRUE(fs::is_block_file(block));
  }
  EXPECT_EQ(dir.entries().size(), cases.size());
}

INSTANTIATE_TEST_SUITE_P(Both, FileStaging,
                         ::testing::Values(Staging::unnamed_when_possible,
                                           Staging::named_temporary),
                         [](const auto& info) { return name_of(info.param); });

// What inotify saw in a directory while fn ran: the names that appeared in it (created,
// linked, renamed in), and the names that bytes were written under (an unnamed file shows as
// "#" and its inode number, a name that never appears).
struct Seen {
  std::vector<std::string> appeared, written;
  // The names that bytes were written under while they were in the directory.
  std::vector<std::string> written_named() const {
    std::vector<std::string> both;
    for (const std::string& w : written)
      if (std::find(appeared.begin(), appeared.end(), w) != appeared.end()) both.push_back(w);
    return both;
  }
};

Seen watch(const fs::path& dir, const std::function<void()>& fn) {
  Seen seen;
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(fd, 0);
  EXPECT_GE(inotify_add_watch(fd, dir.c_str(), IN_MODIFY | IN_CREATE | IN_MOVED_TO), 0);
  fn();
  alignas(inotify_event) char buf[1 << 16];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
    for (char* p = buf; p < buf + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      const std::string name = e->len ? e->name : "";
      if (e->mask & IN_MODIFY) seen.written.push_back(name);
      if (e->mask & (IN_CREATE | IN_MOVED_TO)) seen.appeared.push_back(name);
      p += sizeof(inotify_event) + e->len;
    }
  }
  close(fd);
  return seen;
}

TEST(FileWriter, UnnamedStagingNeverWritesIntoANamedFile) {
  TempDir dir;
  const int probe = open(dir.path.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (probe < 0) GTEST_SKIP() << "this file system has no unnamed files";
  close(probe);
  const std::string bytes(1 << 20, 'x');
  std::string error;
  const Seen created = watch(
      dir.path, [&] { EXPECT_TRUE(image::write_file(dir / "out.png", bytes, &error)) << error; });
  EXPECT_FALSE(created.written.empty());  // the watch sees the writes
  EXPECT_EQ(created.written_named(), std::vector<std::string>{});
  EXPECT_EQ(created.appeared, std::vector<std::string>{"out.png"});  // complete at once
  const Seen replaced = watch(
      dir.path, [&] { EXPECT_TRUE(image::write_file(dir / "out.png", "again", &error)) << error; });
  EXPECT_EQ(replaced.written_named(), std::vector<std::string>{});
  EXPECT_EQ(slurp(dir / "out.png"), "again");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.png"});
}

// With the staging that write_file chooses.

TEST(FileWriter, ReplacesTheFileAndLeavesNothingElse) {
  TempDir dir;
  const std::string path = (dir.path / "out.png").string();
  std::string error;
  ASSERT_TRUE(image::write_file(path, "first, longer", &error)) << error;
  ASSERT_TRUE(image::write_file(path, "second", &error)) << error;
  EXPECT_EQ(slurp(path), "second");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.png"});
}

// Paths that cannot be written, relative to a fresh directory that holds an empty folder "sub".
class FileFailure : public ::testing::TestWithParam<const char*> {};

TEST_P(FileFailure, GivesTheReasonAndLeavesNoFile) {
  TempDir dir;
  fs::create_directory(dir.path / "sub");
  const std::string path = (dir.path / GetParam()).string();
  std::string error;
  EXPECT_FALSE(image::write_file(path, "bytes", &error));
  EXPECT_NE(error.find("cannot write " + path + ": "), std::string::npos) << error;
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"sub"});
  EXPECT_TRUE(fs::is_empty(dir.path / "sub"));
}

INSTANTIATE_TEST_SUITE_P(Paths, FileFailure,
                         ::testing::Values("missing/out.png",  // no such directory
                                           "sub",              // a directory
                                           "sub/"));

TEST(FileWriter, RefusesAnEmptyPath) {
  std::string error;
  EXPECT_FALSE(image::write_file("", "bytes", &error));
  EXPECT_FALSE(error.empty());
}

// A temporary of ours left by a run that is gone, one by a process that lives (this one), a
// fresh one, and names that are not ours; only the first is removed by the next write there.
TEST(FileWriter, RemovesOldTemporariesOfRunsThatAreGone) {
  TempDir dir;
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::string pid = std::to_string(gone);
  const std::string dead = ".vortaniq-" + pid + "-3.tmp";
  const std::string alive = ".vortaniq-" + std::to_string(getpid()) + "-99.tmp";
  const std::string fresh = ".vortaniq-" + pid + "-4.tmp";
  const std::vector<std::string> not_ours = {
      ".vortaniq-" + pid + "-x.tmp", ".vortaniq-" + pid + ".tmp", "vortaniq-" + pid + "-3.tmp"};
  std::vector<std::string> left = {alive, fresh, "out.png"};
  left.insert(left.end(), not_ours.begin(), not_ours.end());
  std::sort(left.begin(), left.end());
  for (const std::string& name : left) spit(dir / name, "old");
  const std::time_t minutes_ago = std::time(nullptr) - 120;
  const timespec old[2] = {{minutes_ago, 0}, {minutes_ago, 0}};
  const auto age = [&](const std::string& name) {
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / name).c_str(), old, 0), 0) << name;
  };
  age(alive);
  for (const std::string& name : not_ours) age(name);
  for (Staging staging : {Staging::unnamed_when_possible, Staging::named_temporary}) {
    spit(dir / dead, "complete, never renamed");
    age(dead);
    std::string error;
    ASSERT_TRUE(image::write_file(dir / "out.png", "new", &error, staging)) << error;
    EXPECT_EQ(dir.entries(), left) << name_of(staging);
  }
}

// Paths as messages show them: printable ones as they are, others quoted as ls quotes them.
TEST(FileWriter, QuotesControlCharactersInPathsAsTheShellReadsThem) {
  const std::pair<std::string, std::string> cases[] = {
      {"out/koch.png", "out/koch.png"},
      {"it's \xc3\xbc.png", "it's \xc3\xbc.png"},
      {"a\x1b[31mb.png", "'a'$'\\033''[31mb.png'"},
      {"two\nlines", "'two'$'\\n''lines'"},
      {"tab\t", "'tab'$'\\t'"},
      {"it's\r.png", "'it'\\''s'$'\\r''.png'"},
      {"\x7f\x01", "''$'\\177\\001'"},
      {"c1 \xc2\x9b"
       "2J",
       "'c1 '$'\\302\\233''2J'"},
      {"bad \xff.png", "'bad '$'\\377''.png'"},
  };
  for (const auto& [path, shown] : cases) EXPECT_EQ(image::quote_path(path), shown) << shown;
  std::string error;
  EXPECT_FALSE(image::write_file("missing\x1b]0;x\x07/out.png", "bytes", &error));
  EXPECT_EQ(error, "cannot write 'missing'$'\\033'']0;x'$'\\a''/out.png': " +
                       std::string(std::strerror(ENOENT)));
}

}  // namespace

#include "image/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace image {
namespace {

// Links followed at most, as the kernel does (MAXSYMLINKS).
constexpr int kMaxLinks = 40;
// A temporary of a process that is gone is removed once it is this old: a file of a process
// in another PID namespace (a container sharing the folder) that is still being written is
// younger, since every write touches it.
constexpr std::time_t kStaleSeconds = 60;

// The directory part of a path, ending in '/'; "./" for a bare name.
std::string directory_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// What is at the target's name.
enum class Kind {
  none,     // nothing: a new file
  regular,  // a file, replaced by a rename
  stream,   // a character device or a FIFO, written into
};

// The file that writing `path` replaces or creates.
struct Target {
  std::string path;  // `path` with the symbolic links at its end followed
  Kind kind = Kind::none;
  struct stat st {};  // of what is there
};

// Why a target is refused: an errno, or a reason of our own.
struct Refusal {
  int err = 0;
  const char* why = nullptr;
  explicit operator bool() const { return err != 0 || why != nullptr; }
  std::string text() const { return why ? why : std::strerror(err); }
};

// What a kind of file that is neither replaced nor written into is called.
const char* refused_kind(mode_t mode) {
  if (S_ISSOCK(mode)) return "it is a socket";
  if (S_ISBLK(mode)) return "it is a block device";
  return "it is no regular file";
}

// Follows the symbolic links at the end of t.path and checks that what is there may be
// replaced or written into.
Refusal resolve(Target& t) {
  for (int links = 0;; ++links) {
    if (lstat(t.path.c_str(), &t.st) != 0) {
      if (errno != ENOENT) return {errno};
      t.kind = Kind::none;  // a new file (or a missing directory, which creating it reports)
      return {};
    }
    if (!S_ISLNK(t.st.st_mode)) {
      if (S_ISDIR(t.st.st_mode)) return {EISDIR};
      if (S_ISREG(t.st.st_mode)) {
        t.kind = Kind::regular;
      } else if (S_ISCHR(t.st.st_mode) || S_ISFIFO(t.st.st_mode)) {
        t.kind = Kind::stream;
      } else {
        return {0, refused_kind(t.st.st_mode)};
      }
      if (faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) != 0) return {errno};
      return {};
    }
    if (links == kMaxLinks) return {ELOOP};
    std::vector<char> to(static_cast<std::size_t>(t.st.st_size) + 2);
    const ssize_t n = readlink(t.path.c_str(), to.data(), to.size());
    if (n < 0) return {errno};
    if (static_cast<std::size_t>(n) >= to.size()) continue;  // it changed meanwhile: again
    const std::string link(to.data(), static_cast<std::size_t>(n));
    if (link.empty()) return {ENOENT};
    // A relative link is relative to the directory that holds it.
    t.path = link[0] == '/' ? link : directory_of(t.path) + link;
  }
}

// Writes all of bytes to fd: 0, or the errno of the write that failed. A reader that went
// away is EPIPE, not the end of the program: SIGPIPE is held for this thread meanwhile, and
// one that came is taken before it is let through again.
int write_all(int fd, std::string_view bytes) {
  sigset_t pipe, old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  int err = 0;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (err == EPIPE && !was_pending) {
    const timespec none{0, 0};
    sigtimedwait(&pipe, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return err;
}

// Gives the new file fd what the file it replaces had: its owner and group where we may set
// them, then its mode (a change of owner clears the set-ID bits, so the mode comes after). A
// set-ID bit whose owner or group could not be kept is dropped, as cp does. 0, or the errno
// of what failed.
int keep_owner_and_mode(int fd, const struct stat& old) {
  struct stat now {};
  if (fstat(fd, &now) != 0) return errno;
  bool uid_kept = now.st_uid == old.st_uid, gid_kept = now.st_gid == old.st_gid;
  if (!uid_kept || !gid_kept) {
    if (fchown(fd, old.st_uid, old.st_gid) == 0) {
      uid_kept = gid_kept = true;
    } else if (!gid_kept && fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) {
      gid_kept = true;  // one of our groups
    }
  }
  mode_t mode = old.st_mode & 07777;
  if (!uid_kept) mode &= ~mode_t{S_ISUID};
  if (!gid_kept) mode &= ~mode_t{S_ISGID};
  return fchmod(fd, mode) == 0 ? 0 : errno;
}

// The name of a temporary file of ours: ".vortaniq-PID-N.tmp".
constexpr std::string_view kTempPrefix = ".vortaniq-", kTempSuffix = ".tmp";

// A name of our own in dir: the process id and a counter make it ours, and whoever creates
// it does so exclusively (O_EXCL, or a link, which never replaces a name).
std::string temporary_name(const std::string& dir) {
  static std::atomic<unsigned> counter{0};
  return dir + std::string(kTempPrefix) + std::to_string(getpid()) + "-" +
         std::to_string(counter++) + std::string(kTempSuffix);
}

// The process id in a temporary's name, or 0 for a name that is none of ours.
pid_t pid_of_temporary(std::string_view name) {
  if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) return 0;
  name = name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
  const auto dash = name.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) return 0;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (i != dash && (name[i] < '0' || name[i] > '9')) return 0;
  pid_t pid = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
  return ec == std::errc{} && end == name.data() + dash ? pid : 0;
}

// Removes the temporaries in dir that runs which are gone left behind: a regular file under
// one of our names, whose process does not exist, untouched for kStaleSeconds. Failures are
// no concern of the write under way.
void remove_stale_temporaries(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* e = readdir(d)) {
    const pid_t pid = pid_of_temporary(e->d_name);
    if (pid <= 0 || pid == getpid()) continue;
    if (kill(pid, 0) == 0 || errno != ESRCH) continue;  // alive, or perhaps so
    struct stat st {};
    if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    if (now - st.st_mtime < kStaleSeconds) continue;
    unlinkat(dirfd(d), e->d_name, 0);
  }
  closedir(d);
}

// The named way: a temporary file beside the target, renamed over it once complete. Returns
// 0 or the errno of what failed, and leaves no temporary file.
int write_named(const Target& t, std::string_view bytes) {
  const std::string dir = directory_of(t.path);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = temporary_name(dir);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return errno;
  int err = write_all(fd, bytes);
  if (err == 0 && t.kind == Kind::regular) err = keep_owner_and_mode(fd, t.st);
  if (close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && std::rename(temp.c_str(), t.path.c_str()) != 0) err = errno;
  if (err != 0) unlink(temp.c_str());
  return err;
}

// The unnamed way: the bytes go into an unnamed file in the target's directory, which is
// linked into the directory only when complete: under the target's own name when there is no
// file yet, else under a temporary name that is at once renamed over the target. Returns false
// when the file system (or a missing /proc) does not allow it and nothing was done that
// needs undoing; else true with 0 or the errno of what failed in *err.
bool write_unnamed(const Target& t, std::string_view bytes, int* err) {
  const int fd = open(directory_of(t.path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) return false;  // not supported here, or no such directory: the named way says
  *err = write_all(fd, bytes);
  if (*err == 0 && t.kind == Kind::regular) *err = keep_owner_and_mode(fd, t.st);
  if (*err != 0) {
    close(fd);  // the file had no name: nothing is left
    return true;
  }
  // Linking an open file takes its /proc link, or without /proc a privilege.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const auto link_as = [&](const std::string& name) {
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
    const int first = errno;
    if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    return first;
  };
  std::string linked;  // the name the file has now
  int e = EEXIST;
  if (t.kind == Kind::none) {
    e = link_as(t.path);
    if (e == 0) linked = t.path;
  }
  // A file to replace (or one made meanwhile): a temporary name first, then the rename.
  for (int attempt = 0; attempt < 100 && e == EEXIST; ++attempt) {
    linked = temporary_name(directory_of(t.path));
    e = link_as(linked);
  }
  if (e != 0) {
    close(fd);
    return false;
  }
  if (close(fd) != 0) {
    *err = errno;
    unlink(linked.c_str());
    return true;
  }
  if (linked != t.path && std::rename(linked.c_str(), t.path.c_str()) != 0) {
    *err = errno;
    unlink(linked.c_str());
  }
  return true;
}

// A character device or a FIFO: the bytes written into it as they come. Returns 0 or the
// errno of what failed; *replaced is set when what was opened turned out to be a regular
// file put there meanwhile, which is left untouched for the caller to replace.
int write_stream(const Target& t, std::string_view bytes, bool* replaced) {
  // Opening a FIFO waits for a reader. O_NOCTTY: a terminal named as the output does not
  // become our controlling one.
  const int fd = open(t.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    close(fd);
    *replaced = true;
    return 0;
  }
  int err = write_all(fd, bytes);
  if (close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
  return err;
}

// The shell's escape for a control byte inside $'...'.
std::string escaped(unsigned char c) {
  switch (c) {
    case '\a':
      return "\\a";
    case '\b':
      return "\\b";
    case '\t':
      return "\\t";
    case '\n':
      return "\\n";
    case '\v':
      return "\\v";
    case '\f':
      return "\\f";
    case '\r':
      return "\\r";
    default: {
      char octal[5];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      return octal;
    }
  }
}

// The length of the printable UTF-8 character at the start of s, or 0 when s starts with a
// control character (C0, DEL, C1) or a byte that begins no well-formed character.
std::size_t printable_length(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  if (c < 0x20 || c == 0x7f) return 0;
  if (c < 0x80) return 1;
  std::size_t n = c >= 0xc2 && c <= 0xdf   ? 2
                  : c >= 0xe0 && c <= 0xef ? 3
                  : c >= 0xf0 && c <= 0xf4 ? 4
                                           : 0;
  if (n == 0 || s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((b(i) & 0xc0) != 0x80) return 0;
  if (c == 0xc2 && b(1) < 0xa0) return 0;  // U+0080 to U+009F: the C1 controls
  return n;
}

}  // namespace

std::string quote_path(std::string_view path) {
  bool plain = true;
  for (std::size_t i = 0; i < path.size() && plain;) {
    const std::size_t n = printable_length(path.substr(i));
    plain = n > 0;
    i += n;
  }
  if (plain) return std::string(path);
  // Printable runs in '...' (a quote in them as '\''), control bytes in $'...'.
  std::string out = "'";
  bool in_escape = false;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t n = printable_length(path.substr(i));
    if (n == 0) {
      if (!in_escape) out += "'$'";
      in_escape = true;
      out += escaped(static_cast<unsigned char>(path[i]));
      ++i;
      continue;
    }
    if (in_escape) out += "''";
    in_escape = false;
    if (path[i] == '\'') {
      out += "'\\''";
    } else {
      out.append(path.substr(i, n));
    }
    i += n;
  }
  out += '\'';
  return out;
}

bool write_file(const std::string& path, std::string_view bytes, std::string* error,
                Staging staging) {
  const auto fail = [&](const Refusal& why) {
    if (error) *error = "cannot write " + quote_path(path) + ": " + why.text();
    return false;
  };
  if (path.empty()) {
    if (error) *error = "no output file named";
    return false;
  }
  for (int attempt = 0;; ++attempt) {
    Target t{path};
    if (const Refusal why = resolve(t)) return fail(why);
    int err = 0;
    if (t.kind == Kind::stream) {
      bool replaced = false;
      err = write_stream(t, bytes, &replaced);
      if (replaced) {  // a file took the device's place meanwhile: resolve again
        if (attempt < 3) continue;
        return fail({EAGAIN});
      }
      return err == 0 || fail({err});
    }
    remove_stale_temporaries(directory_of(t.path));
    if (staging == Staging::named_temporary || !write_unnamed(t, bytes, &err))
      err = write_named(t, bytes);
    return err == 0 || fail({err});
  }
}

}  // namespace image

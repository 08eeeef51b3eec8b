#include "image/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace image {
namespace {

// Links followed at most, as the kernel does (MAXSYMLINKS).
constexpr int kMaxLinks = 40;

// The directory part of a path, ending in '/'; "./" for a bare name.
std::string directory_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// The file that writing `path` replaces or creates.
struct Target {
  std::string path;  // `path` with the symbolic links at its end followed
  bool exists = false;
  mode_t mode = 0;  // its permission bits, when it exists
};

// Follows the symbolic links at the end of t.path and checks that what is there may be
// replaced: 0, or the errno that says why not.
int resolve(Target& t) {
  for (int links = 0;; ++links) {
    struct stat st {};
    if (lstat(t.path.c_str(), &st) != 0) {
      if (errno != ENOENT) return errno;
      t.exists = false;  // a new file (or a missing directory, which creating it reports)
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      if (S_ISDIR(st.st_mode)) return EISDIR;
      if (faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
      t.exists = true;
      t.mode = st.st_mode & 0777;
      return 0;
    }
    if (links == kMaxLinks) return ELOOP;
    std::vector<char> to(static_cast<std::size_t>(st.st_size) + 2);
    const ssize_t n = readlink(t.path.c_str(), to.data(), to.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) >= to.size()) continue;  // it changed meanwhile: again
    const std::string link(to.data(), static_cast<std::size_t>(n));
    if (link.empty()) return ENOENT;
    // A relative link is relative to the directory that holds it.
    t.path = link[0] == '/' ? link : directory_of(t.path) + link;
  }
}

// Writes all of bytes to fd: 0, or the errno of the write that failed.
int write_all(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

// A name of our own in dir: the process id and a counter make it ours, and whoever creates
// it does so exclusively (O_EXCL, or a link, which never replaces a name).
std::string temporary_name(const std::string& dir) {
  static std::atomic<unsigned> counter{0};
  return dir + ".vortaniq-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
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
  if (err == 0 && t.exists && fchmod(fd, t.mode) != 0) err = errno;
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
  if (*err == 0 && t.exists && fchmod(fd, t.mode) != 0) *err = errno;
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
  if (!t.exists) {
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

}  // namespace

bool write_file(const std::string& path, std::string_view bytes, std::string* error,
                Staging staging) {
  const auto fail = [&](int err) {
    if (error) *error = "cannot write " + path + ": " + std::strerror(err);
    return false;
  };
  if (path.empty()) {
    if (error) *error = "no output file named";
    return false;
  }
  Target t{path};
  if (const int err = resolve(t); err != 0) return fail(err);
  int err = 0;
  if (staging == Staging::named_temporary || !write_unnamed(t, bytes, &err))
    err = write_named(t, bytes);
  return err == 0 || fail(err);
}

}  // namespace image

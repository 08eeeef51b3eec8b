#include "display/window/pictures.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>

extern char** environ;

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
    if (!fs::is_directory(folder.parent_path(), ec)) continue;
    fs::create_directory(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) continue;
    if (access(folder.c_str(), W_OK | X_OK) == 0) return folder;
  }
  return {};
}

namespace {

// Closes a file descriptor when it goes.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

std::optional<std::string> first_line_of(const std::vector<std::string>& argv,
                                         std::size_t max_bytes, int timeout_ms) {
  if (argv.empty()) return std::nullopt;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  Fd out{fds[0]}, in{fds[1]};

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, in.fd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return std::nullopt;
  close(in.fd);
  in.fd = -1;

  // Read until the end of its output or the time is up, keeping max_bytes + 1 bytes at most:
  // enough to know whether the first line fits. The rest is read and dropped, but when the
  // first line does not fit, there is no point in waiting.
  std::string text;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  char buf[512];
  while (text.size() <= max_bytes || text.find('\n') != std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    pollfd p{out.fd, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    const ssize_t n = read(out.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended = n == 0;
      break;
    }
    const std::size_t keep = max_bytes + 1 - std::min(text.size(), max_bytes + 1);
    text.append(buf, std::min(keep, static_cast<std::size_t>(n)));
  }
  // A program that closed its output may still run: it has until the deadline to end, and is
  // killed when it has not, so that this never waits longer.
  int status = 0;
  pid_t done = 0;
  while (ended && (done = waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    usleep(2000);
  if (done != pid) {
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return std::nullopt;
  }
  if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  const auto newline = text.find('\n');
  if (newline == std::string::npos || newline > max_bytes || newline == 0) return std::nullopt;
  return text.substr(0, newline);
}

Places screenshot_places() {
  Places p;
  if (const char* home = std::getenv("HOME")) p.home = home;
  p.pictures = first_line_of({"xdg-user-dir", "PICTURES"}, 4096, 1000).value_or("");
  return p;
}

std::string screenshot_name(const std::tm& t, int n) {
  char stamp[64];
  if (std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H-%M-%S", &t) == 0) stamp[0] = '\0';
  std::string name = std::string("vortaniq-") + stamp;
  if (n > 1) name += "-" + std::to_string(n);
  return name + ".png";
}

std::string shown_path(const fs::path& file, const std::string& home) {
  fs::path h = fs::path(home).lexically_normal();
  if (!h.has_filename()) h = h.parent_path();
  if (h.is_absolute() && h != "/") {
    const fs::path rel = file.lexically_normal().lexically_relative(h);
    if (!rel.empty() && *rel.begin() != ".." && rel != ".") return (fs::path("~") / rel).string();
  }
  return file.string();
}

}  // namespace display::window

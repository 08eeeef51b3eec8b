// A crash while the window is being made: with the connection to the X server gone it is the
// lost server (status 69 and the message), with the connection there a crash as before. A
// server of our own stands in: a socket under a folder named .X11-unix.
#ifdef VORTANIQ_WINDOW_X11
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/window/x11_lost.h"
#include "temp_dir.h"

namespace {

TEST(CrashWatch, ACrashIsTheLostServerOnlyWhenTheConnectionIsGone) {
  for (bool gone : {true, false}) {
    SCOPED_TRACE(gone ? "server gone" : "server there");
    testfs::TempDir dir;
    std::filesystem::create_directory(dir.path / ".X11-unix");
    const std::string server = dir / ".X11-unix/X5", said = dir / "stderr";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Only plain calls from here on: the child ends by _exit or by the crash.
      signal(SIGSEGV, SIG_DFL);
      const int listener = testfs::unix_socket(server, true);
      const int client = testfs::unix_socket(server, false);
      const int accepted = listener >= 0 ? accept(listener, nullptr, nullptr) : -1;
      if (client < 0 || accepted < 0) _exit(3);
      if (gone) {
        close(accepted);
        close(listener);
      }
      const int err = open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(4);
      setenv("DISPLAY", ":5", 1);
      display::window::watch_x_server(nullptr);
      {
        const display::window::CrashWatch watch;
        raise(SIGSEGV);  // the handler decides; a crash that goes on comes again
        raise(SIGSEGV);
      }
      _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (gone) {
      ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
      EXPECT_EQ(WEXITSTATUS(status), display::window::kDisplayLostStatus);
      EXPECT_EQ(testfs::slurp(said), "vortaniq: lost the connection to the X server :5\n");
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
      EXPECT_EQ(WTERMSIG(status), SIGSEGV);
      EXPECT_EQ(testfs::slurp(said), "");
    }
  }
}

// A write to a server that went away fails (and Xlib, seeing it fail, reports the loss)
// rather than ending the program by SIGPIPE; once the watch ends, SIGPIPE is as it was.
TEST(XWatch, AWriteToAServerThatIsGoneFailsWhileWatched) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) _exit(3);
    close(ends[1]);  // the server is gone
    setenv("DISPLAY", ":5", 1);
    display::window::watch_x_server(nullptr);
    const bool failed = write(ends[0], "x", 1) < 0 && errno == EPIPE;
    display::window::unwatch_x_connection();
    struct sigaction after = {};
    sigaction(SIGPIPE, nullptr, &after);
    _exit(!failed ? 4 : after.sa_handler != SIG_DFL ? 5 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "4: the write did not fail; 5: SIGPIPE not put back";
}

}  // namespace
#endif

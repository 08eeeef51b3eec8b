// The window's start-up where there is no desktop.
#ifdef VORTANIQ_HAVE_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "display/window/window.h"

namespace {

// Start-up where there is no desktop to show a window on. Each case sets the environment that
// SDL reads and puts it back afterwards.
struct NoDesktopCase {
  const char* name;
  const char* video_driver;  // SDL_VIDEODRIVER, null: unset
  const char* display;       // DISPLAY, null: unset
};

class NoDesktop : public testing::TestWithParam<NoDesktopCase> {
 protected:
  void SetUp() override {
    for (const char* v : kVars)
      if (const char* old = std::getenv(v)) saved_.emplace_back(v, old);
    for (const char* v : kVars) unsetenv(v);
  }
  void TearDown() override {
    for (const char* v : kVars) unsetenv(v);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }
  static constexpr const char* kVars[] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_P(NoDesktop, StartFailsAndLeavesSdlShutDown) {
  const NoDesktopCase c = GetParam();
  if (c.video_driver) setenv("SDL_VIDEODRIVER", c.video_driver, 1);
  if (c.display) setenv("DISPLAY", c.display, 1);
  auto window = display::make_window();
  EXPECT_FALSE(window->start()) << c.name;
  EXPECT_EQ(SDL_WasInit(0), 0u) << c.name << ": SDL left running";
  EXPECT_FALSE(window->start()) << c.name << ", again";
}

INSTANTIATE_TEST_SUITE_P(Environments, NoDesktop,
                         testing::Values(NoDesktopCase{"nothing set", nullptr, nullptr},
                                         NoDesktopCase{"empty DISPLAY", nullptr, ""},
                                         NoDesktopCase{"offscreen driver", "offscreen", nullptr},
                                         NoDesktopCase{"dummy driver", "dummy", nullptr}));
// A DISPLAY with no server behind it is tried by the end-to-end test: SDL's X11 driver starts
// D-Bus, whose library keeps memory to the end, which the leak checker would report here.

}  // namespace
#endif  // VORTANIQ_HAVE_WINDOW

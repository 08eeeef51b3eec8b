// The window's start-up where there is no desktop, the wording of its title, and its icon.
#ifdef VORTANIQ_HAVE_WINDOW
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "display/window/icon.h"
#include "display/window/title.h"
#include "display/window/window.h"
#include "export/icon.h"
#include "export/render.h"
#include "figures/figures.h"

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

// The title: the name, then the speed, the stepping and a notice, each only when it says
// something.
struct TitleCase {
  const char* name;
  pc::Speed speed;
  pc::Stepping stepping;
  const char* notice;
  const char* title;
};

class Title : public testing::TestWithParam<TitleCase> {};

TEST_P(Title, Wording) {
  const TitleCase c = GetParam();
  EXPECT_EQ(display::window::title(c.speed, c.stepping, c.notice), c.title) << c.name;
}

// The stepping states of the cases. The title is UTF-8, as SDL takes it.
constexpr pc::Stepping kAtMenu{}, kPausedAtMenu{.paused = true};
constexpr pc::Stepping in_figure(bool paused, bool stepped, std::uint64_t step,
                                 std::uint64_t total) {
  return {.figure = true, .paused = paused, .stepped = stepped, .step = step, .total = total};
}

INSTANTIATE_TEST_SUITE_P(
    Titles, Title,
    testing::Values(
        TitleCase{"at the start", pc::Speed::instant, kAtMenu, "", "vortaniq"},
        TitleCase{"slow", pc::Speed::slow, kAtMenu, "", "vortaniq - slow"},
        TitleCase{"a figure drawing, no control pressed", pc::Speed::vintage,
                  in_figure(false, false, 57, 0), "", "vortaniq - vintage"},
        TitleCase{"paused in a figure", pc::Speed::slow, in_figure(true, true, 1234, 4096), "",
                  "vortaniq - slow - step 1,234 of 4,096 \xC2\xB7 paused"},
        TitleCase{"stepped, then resumed", pc::Speed::instant, in_figure(false, true, 0, 257), "",
                  "vortaniq - step 0 of 257"},
        TitleCase{"paused at the menu", pc::Speed::vintage, kPausedAtMenu, "",
                  "vortaniq - vintage - paused"},
        TitleCase{"a screenshot", pc::Speed::instant, kAtMenu, "saved ~/Pictures/vortaniq/v.png",
                  "vortaniq - saved ~/Pictures/vortaniq/v.png"},
        TitleCase{"a screenshot while paused", pc::Speed::slow, in_figure(true, true, 3, 9),
                  "screenshot not saved",
                  "vortaniq - slow - step 3 of 9 \xC2\xB7 paused - screenshot not saved"}));

}  // namespace
// The window's icon is the desktop's: the export tool's 64 x 64 icon of the Sierpinski sieve,
// pixel for pixel, opaque in the middle and clear in the rounded corners.
TEST(WindowIcon, IsTheDesktopIconOfTheSieve) {
  ASSERT_EQ(display::window::icon_size(), 64);
  const figures::Figure* sier = figures::find(std::string_view("sier"));
  ASSERT_NE(sier, nullptr);
  const auto r = exporter::render(sier->draw, 1, exporter::Palette::standard, nullptr, false);
  const auto want = exporter::icon_pixels(r.screen, exporter::lit_square(r.screen), 64);
  const auto got = display::window::icon_pixels();
  ASSERT_EQ(got.size(), want.size());
  EXPECT_TRUE(got == want);
  EXPECT_EQ(got[32 * 64 + 32] >> 24, 0xFFu);
  EXPECT_EQ(got[0] >> 24, 0u);
}

#endif  // VORTANIQ_HAVE_WINDOW

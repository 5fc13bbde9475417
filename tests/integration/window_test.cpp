// The window on a virtual X display: the loading screen as drawn, and a click of the mouse on
// the retry button reaching the button as a tap; the player's own window.
#include <gtest/gtest.h>

#include <chrono>

#include "support/child_process.h"
#include "platform/engine/rect_transform.h"
#include "platform/render/ui_renderer.h"
#include "platform/render/window.h"
#include "platform/ui/button.h"
#include "support/eventually.h"
#include "support/loading_screen.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"

namespace hatchway {
namespace {

using namespace std::chrono_literals;

bool Shown(test::LoadingScreen& screen, const char* child) {
  return screen.loading().transform()->Find(child)->gameObject()->activeInHierarchy();
}

TEST(LoadingWindow, AClickOnRetryInTheWindowIsATapOnTheButton) {
  // Tall enough for the whole screen at its own size.
  test::VirtualDisplay display(1200, 2200);
  test::LoadingScreen screen("de_");
  screen.ShowRetry();
  ASSERT_TRUE(Shown(screen, "Button"));
  UiRenderer renderer;
  Window window("hatchway", 1080, 1920);
  ASSERT_EQ(window.scale(), 1.0f);

  // What the display shows is what was drawn.
  const Bitmap& frame = renderer.Render(screen.engine());
  std::vector<PointerInput> input;
  ASSERT_TRUE(test::Eventually([&] {
    window.Present(frame);
    window.Poll(input);
    return display.Capture(window.x11Window()) == frame;
  }));

  // The middle of the button, in window pixels from the top.
  const auto corners =
      static_cast<const RectTransform*>(screen.loading().button->transform())->GetWorldCorners();
  const int x = static_cast<int>((corners[0].x + corners[2].x) / 2);
  const int y = 1920 - static_cast<int>((corners[0].y + corners[2].y) / 2);
  int clicks = 0;
  screen.loading().button->onClick += Action::From([&] { ++clicks; });
  display.Click(window.x11Window(), x, y);
  test::Eventually([&] {
    input.clear();
    window.Poll(input);
    for (const auto& in : input) screen.engine().events.Feed(in);
    screen.Step(1.0f / 64);
    return !Shown(screen, "Button");
  });
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(Shown(screen, "Button")) << "the retry screen closes after the tap";
  EXPECT_TRUE(Shown(screen, "TextTips"));
}

TEST(PlayerWindow, ShowsTheLoadingScreenAsItRuns) {
  test::VirtualDisplay display(1280, 1024);
  test::TempDir tmp;
  test::ChildProcess player({std::string(HATCHWAY_BINARY_DIR) + "/apps/hatchway/hatchway", "--persistent",
                             (tmp / "persistent").string(), "--time-server", "127.0.0.1", "--time-server",
                             "127.0.0.1", "--time-port", "9", "--seconds", "4", "--window"});
  // 1080 x 1920 scaled to fit 90 % of the display's height.
  const float scale = 0.9f * 1024 / 1920;
  const int width = static_cast<int>(1080 * scale), height = static_cast<int>(1920 * scale);
  unsigned long window = 0;
  // The background of the loading screen, in the middle of its top.
  bool background = false;
  test::Eventually([&] {
    if (!window) window = display.FindWindow(width, height);
    if (window) {
      const Bitmap seen = display.Capture(window);
      if (seen.width() == 0) window = 0;  // made again: find the new one
      else background = seen.at(width / 2, 10) == Rgba{23, 28, 51, 255};
    }
    return background || player.Exited();
  }, 3s, 10ms);
  EXPECT_NE(window, 0u);
  EXPECT_TRUE(background);
  EXPECT_EQ(player.Stop(SIGTERM, 5s), 0);
}

}  // namespace
}  // namespace hatchway

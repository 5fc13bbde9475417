/*
 * Opens windows on a virtual X display and checks both directions: the pixels that reach the
 * screen and the input events that come back. The server answers in its own time, so results are
 * waited for: PollUntil and ShowUntilSeen repeat Poll or Present until a condition holds, and the
 * assertions then look at what was gathered. Tests that send input first wait for the picture, so
 * that a mapped window is there to receive it.
 */
#include "platform/render/window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/render/raster.h"
#include "support/eventually.h"
#include "support/scoped_env.h"
#include "support/virtual_display.h"

namespace hatchway {
namespace {

using ::testing::HasSubstr;

Bitmap Pattern(int w, int h) {
  Bitmap b(w, h);
  b.Clear({20, 30, 40, 255});
  FillQuad(b, Quad::Rect(10, 10, 50, 80), {250, 100, 0, 255});
  FillQuad(b, {{160, 100}, {60, 60}, {-60, 60}}, {0, 200, 90, 255});
  FillQuad(b, Quad::Rect(0, 0, float(w), float(h)), {255, 255, 255, 60});
  return b;
}

// Polls the window until done() holds.
template <class Done>
bool PollUntil(Window& window, std::vector<PointerInput>& input, Done done) {
  // The condition is tried after each Poll, so a caller's lambda can judge input as it stands at
  // that moment.
  return test::Eventually([&] {
    window.Poll(input);
    return done();
  });
}

// A release anywhere among the events: SDL may report a move after it (when it sees the pointer's
// window change), so the last event need not be the release.
bool Released(const std::vector<PointerInput>& input) {
  return std::any_of(input.begin(), input.end(),
                     [](const auto& i) { return i.action == PointerInput::Action::Release; });
}

// What the window reported, for a failure's message.
std::string Seen(const std::vector<PointerInput>& input) {
  std::string s;
  for (const auto& i : input) {
    s += std::to_string(static_cast<int>(i.action)) + "@" + std::to_string(static_cast<int>(i.position.x)) + "," +
         std::to_string(static_cast<int>(i.position.y)) + " ";
  }
  return s;
}

// The server shows the window once it has mapped it: present until the picture is there.
bool ShowUntilSeen(Window& window, const test::VirtualDisplay& display, const Bitmap& frame, float scale = 1) {
  // Polling goes on while the picture is awaited, and whatever events arrive meanwhile are dropped
  // here, so they do not turn up in a test's own list.
  std::vector<PointerInput> ignored;
  return PollUntil(window, ignored, [&] {
    window.Present(frame);
    const Bitmap seen = display.Capture(window.x11Window());
    // Only at scale 1 can the capture equal the frame pixel for pixel. A scaled picture is
    // recognised by its width alone, cut to a whole number as the cast does.
    return scale == 1 ? seen == frame : seen.width() == static_cast<int>(frame.width() * scale);
  });
}

TEST(WindowTest, RefusesClearlyWithoutADisplay) {
  test::ScopedEnv env;
  // With all three unset, neither an X11 nor a Wayland server is named and no SDL driver is
  // forced, whatever the machine running the test has set.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) env.Set(name, std::nullopt);
  try {
    Window window("no display", 320, 480);
    // FAIL returns from the test and throws nothing by default, so the handler below sees only
    // what the constructor threw.
    FAIL() << "a window opened without a display";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("no display"));
  }
}

TEST(WindowTest, ShowsTheFrameAndReportsClicksAndTheWheelInScreenPixelsAndTypedKeys) {
  test::VirtualDisplay display(1024, 768);
  Window window("frames", 320, 480);
  // The exact comparison of pixels and the click positions below both rest on a scale of 1.
  ASSERT_EQ(window.scale(), 1.0f);
  ASSERT_NE(window.x11Window(), 0u);
  const Bitmap frame = Pattern(320, 480);
  EXPECT_TRUE(ShowUntilSeen(window, display, frame));
  std::vector<PointerInput> input;

  display.Click(window.x11Window(), 100, 200);
  ASSERT_TRUE(PollUntil(window, input, [&] { return Released(input); })) << Seen(input);
  // Moves may be mixed in with the click, so only presses and releases are counted. With two
  // entries of which the first is a press, the second must be the release that ended the wait.
  std::vector<PointerInput> clicks;
  for (const auto& i : input)
    if (i.action == PointerInput::Action::Press || i.action == PointerInput::Action::Release) clicks.push_back(i);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].action, PointerInput::Action::Press);
  // 200 down from the top of a screen 480 tall.
  EXPECT_EQ(clicks[0].position, (Vector2{100, 280}));
  EXPECT_EQ(clicks[1].position, (Vector2{100, 280}));

  // The wheel, where the pointer is: away from the user is up.
  input.clear();
  display.Wheel(window.x11Window(), 50, 60, true);
  display.Wheel(window.x11Window(), 50, 60, false);
  std::vector<PointerInput> wheel;
  ASSERT_TRUE(PollUntil(window, input, [&] {
    // Rebuilt from the whole of input on every try; without the clear, events still in input would
    // be counted twice.
    wheel.clear();
    for (const auto& i : input)
      if (i.action == PointerInput::Action::Wheel) wheel.push_back(i);
    return wheel.size() == 2;
  }));
  // Measured from the bottom like the clicks: 480 - 60 = 420.
  EXPECT_EQ(wheel[0].position, (Vector2{50, 420}));
  EXPECT_EQ(wheel[0].scroll, (Vector2{0, 1}));
  EXPECT_EQ(wheel[1].scroll, (Vector2{0, -1}));

  // Keys: text for the selected element, Return the end of its edit.
  input.clear();
  // The line feed is typed as Return and must arrive as an Enter action, not as text.
  display.Type(window.x11Window(), 100, 100, "hi 2\n");
  std::string typed;
  ASSERT_TRUE(PollUntil(window, input, [&] {
    typed.clear();
    for (const auto& i : input) {
      if (i.action == PointerInput::Action::Type) typed += i.text;
      if (i.action == PointerInput::Action::Enter) typed += "<enter>";
    }
    return typed.find("<enter>") != std::string::npos;
  })) << typed;
  EXPECT_EQ(typed, "hi 2<enter>");
}

TEST(WindowTest, LosingAndRegainingTheFocusPausesAndResumes) {
  test::VirtualDisplay display(1024, 768);
  Window window("focus", 320, 480);
  // X11 gives the focus only to a window that is viewable, so the picture is waited for before the
  // focus is moved.
  ASSERT_TRUE(ShowUntilSeen(window, display, Pattern(320, 480)));
  std::vector<PointerInput> input;
  // Looks at the newest event only; the check for empty comes first because back() needs an
  // element.
  const auto last = [&](PointerInput::Action a) { return !input.empty() && input.back().action == a; };
  // 0 is X11's None: no window has the focus afterwards.
  display.Focus(0);
  ASSERT_TRUE(PollUntil(window, input, [&] { return last(PointerInput::Action::Pause); }));
  input.clear();
  display.Focus(window.x11Window());
  EXPECT_TRUE(PollUntil(window, input, [&] { return last(PointerInput::Action::Resume); }));
}

TEST(WindowTest, ATallScreenIsScaledDownToFitAndClicksScaledBack) {
  test::VirtualDisplay display(1024, 768);
  Window window("tall", 1080, 1920);
  // The scale must be below 768 / 1920 = 0.4, which leaves the window shorter than the display.
  EXPECT_LT(window.scale() * 1920, 768);
  ASSERT_TRUE(ShowUntilSeen(window, display, Pattern(1080, 1920), window.scale()));
  std::vector<PointerInput> input;
  display.Click(window.x11Window(), 100, 200);
  ASSERT_TRUE(PollUntil(window, input, [&] { return Released(input); })) << Seen(input);
  const auto release = std::find_if(input.begin(), input.end(),
                                    [](const auto& i) { return i.action == PointerInput::Action::Release; });
  // The click is divided by the scale to get back to frame pixels. At a scale of 0.35, say, 100
  // across becomes about 285.7, and 200 down becomes 1920 - 571.4 = 1348.6 up from the bottom.
  EXPECT_NEAR(release->position.x, 100 / window.scale(), 0.01);
  EXPECT_NEAR(release->position.y, 1920 - 200 / window.scale(), 0.01);
}

}  // namespace
}  // namespace hatchway

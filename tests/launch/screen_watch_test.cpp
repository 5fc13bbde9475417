// Watching and answering the loading screen from outside, as the player's --log-screen and
// --tap-retry do.
#include "launch/screen_watch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "loading_fixture.h"
#include "platform/ui/button.h"

namespace hatchway::test {
namespace {

using ::testing::ElementsAre;

class ScreenWatchTest : public LoadingScreenTest {
 protected:
  // The watch polls after each frame, from the first one on.
  ProbedLoading& StartWatched(ScreenWatch::Options options, const std::string& locale) {
    watch.emplace(options);
    env.Set("LC_ALL", locale);
    auto& screen = Start(locale);
    return screen;
  }
  void Poll() { watch->Poll(); }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const auto& line : log.Texts(LogLevel::Info))
      if (line.starts_with("screen ")) out.push_back(line);
    log.Clear();
    return out;
  }
  // Frames of the engine, each followed by a poll.
  void Watch(float seconds) {
    for (float t = 0; t < seconds; t += kFrame) {
      engine->Step(kFrame);
      Poll();
    }
  }

  std::optional<ScreenWatch> watch;
};

TEST_F(ScreenWatchTest, EveryChangeOfWhatIsShownIsOneLine) {
  auto& screen = StartWatched({.logScreen = true}, "it_IT.UTF-8");
  Poll();
  EXPECT_THAT(Lines(), ElementsAre("screen text LoadingCanvas/Loading/Text: Caricamento",
                                   "screen text LoadingCanvas/Loading/TextPercent: 0%",
                                   "screen text LoadingCanvas/Loading/TextTips: Cuffie consigliate"));
  Watch(0.5f);
  const auto climbing = Lines();
  ASSERT_FALSE(climbing.empty());
  for (const auto& line : climbing) EXPECT_THAT(line, testing::StartsWith("screen text LoadingCanvas/Loading/TextPercent: "));

  // The retry screen: its line, then its texts; the tip goes without a line. Nothing changes
  // while it waits.
  Watch(2);
  Lines();
  auto retry = CoroutineManager::AddCoroutine(screen.ShowRetry());
  Poll();
  EXPECT_THAT(Lines(), ElementsAre("screen retry shown",
                                   "screen text LoadingCanvas/Loading/TextError: Impossibile ottenere l'ultima "
                                   "versione\\nVerifica\u00A0lo\u00A0stato\u00A0della\u00A0rete\u00A0e\u00A0riprova",
                                   "screen text LoadingCanvas/Loading/Button/Label: Retry"));
  Watch(1);
  EXPECT_THAT(Lines(), ElementsAre());

  screen.button->Click();
  Watch(kFrame);
  EXPECT_TRUE(retry.done());
  EXPECT_THAT(Lines(), ElementsAre("screen retry hidden", "screen text LoadingCanvas/Loading/TextTips: Cuffie consigliate"));
}

TEST_F(ScreenWatchTest, TapRetryTapsThroughTheButtonSomeSecondsAfterEachOpening) {
  auto& screen = StartWatched({.tapRetryAfter = 0.5}, "en_US.UTF-8");
  int clicks = 0;
  screen.button->onClick += Action::From([&] { ++clicks; });
  for (int opening = 1; opening <= 2; ++opening) {
    auto retry = CoroutineManager::AddCoroutine(screen.ShowRetry());
    Watch(0.45f);
    EXPECT_FALSE(retry.done());
    EXPECT_EQ(clicks, opening - 1);
    Watch(0.1f);
    EXPECT_EQ(clicks, opening);  // once, through onClick
    EXPECT_TRUE(retry.done());
    Watch(1);
    EXPECT_EQ(clicks, opening);
  }
  EXPECT_TRUE(Lines().empty());  // answering alone logs nothing
}

}  // namespace
}  // namespace hatchway::test

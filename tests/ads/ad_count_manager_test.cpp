// The ad counters on a real preferences file, each test run as the app would: one engine per
// run, the counters' statics starting over.
#include "ads/ad_count_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/storage/prefs.h"
#include "support/recording_attribution.h"
#include "support/temp_dir.h"

namespace hatchway::test {
namespace {

using T = ADCountManager::AdType;
using Counts = std::array<int, 4>;  // banner, reward, interstitial, open

// Stands for one run of the app on a given preferences file. Two runs on the same path share only
// what the file holds, since the counters' statics are reset at both ends.
class AppRun {
 public:
  explicit AppRun(const std::filesystem::path& prefsFile) {
    ADCountManager::Reset();
    EngineOptions options;
    options.prefs = std::make_shared<Prefs>(prefsFile);
    // The engine and the test share this recorder, so the test can read the events that the
    // counters send.
    options.services.attribution = attribution;
    engine = std::make_unique<Engine>(std::move(options));
  }
  // The body runs before the members are destroyed, so the statics are cleared while the engine
  // still exists.
  ~AppRun() { ADCountManager::Reset(); }

  static Counts InMemory() {
    return {ADCountManager::countAdBanner, ADCountManager::countAdReward, ADCountManager::countAdInterstitial,
            ADCountManager::countAdOpen};
  }
  // Uses the same order as InMemory, so both compare with a Counts. A missing key reads as 0 and
  // can't be told from a stored 0.
  Counts Stored() const {
    auto& p = engine->prefs();
    return {p.GetInt("COUNT_AD_BANNER", 0), p.GetInt("COUNT_AD_REWARD", 0), p.GetInt("COUNT_AD_INTERSTITIAL", 0),
            p.GetInt("COUNT_AD_OPEN", 0)};
  }

  // Built before the constructor body, which hands it to the engine.
  std::shared_ptr<RecordingAttribution> attribution = std::make_shared<RecordingAttribution>();
  std::unique_ptr<Engine> engine;
};

std::vector<T> Repeat(int n, T type) { return std::vector<T>(static_cast<std::size_t>(n), type); }
// Rewards come first, then interstitials: Mix(3, 7) holds ten entries.
std::vector<T> Mix(int rewards, int interstitials) {
  auto v = Repeat(rewards, T::reward);
  auto w = Repeat(interstitials, T::interstitial);
  v.insert(v.end(), w.begin(), w.end());
  return v;
}
// The first list is taken by value and extended, so the caller's list stays unchanged.
std::vector<T> Then(std::vector<T> a, const std::vector<T>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ADCountManagerTest, Milestones) {
  struct Case {
    const char* name;
    std::optional<Counts> stored;  // from an earlier run
    bool init;
    std::vector<T> counted;
    std::vector<std::string> events;
    Counts after;  // in memory
    Counts file;   // in the preferences file
  };
  // Only rewards and interstitials add to the sum. In the banner case it stays at 20 through three
  // calls, so AD20 comes three times. In the case that starts at 21, the sum is already past 20
  // and no AD20 comes; 8 rewards and 1 interstitial bring it to 30 for AD30. The events are
  // compared in order and in number.
  const std::vector<Case> cases = {
      {"first start", std::nullopt, true, {}, {}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"the tenth sends nothing", std::nullopt, true, Mix(3, 7), {}, {0, 3, 7, 0}, {0, 3, 7, 0}},
      {"the fourteenth in any mix sends AD10", std::nullopt, true, Then(Mix(3, 7), Mix(4, 0)), {"AD10"},
       {0, 7, 7, 0}, {0, 7, 7, 0}},
      {"the twentieth and the thirtieth", std::nullopt, true, Mix(12, 18), {"AD10", "AD20", "AD30"}, {0, 12, 18, 0},
       {0, 12, 18, 0}},
      {"banner and app-open counts repeat the milestone the sum stands at", Counts{0, 20, 0, 0}, true,
       {T::banner, T::open, T::banner}, {"AD20", "AD20", "AD20"}, {2, 20, 0, 1}, {2, 20, 0, 1}},
      {"a stored sum of 21 waits for 30", Counts{0, 11, 10, 0}, true, Mix(8, 1), {"AD30"}, {0, 19, 11, 0},
       {0, 19, 11, 0}},
      {"a count before Init overwrites the stored one", Counts{3, 9, 9, 3}, false, {T::reward}, {}, {0, 1, 0, 0},
       {3, 1, 9, 3}},
      {"a number outside the kinds counts nothing but compares", Counts{0, 7, 7, 0}, true,
       {static_cast<T>(4), static_cast<T>(-1)}, {"AD10", "AD10"}, {0, 7, 7, 0}, {0, 7, 7, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own directory, so no counts carry over from the case before.
    TempDir dir;
    const auto file = dir / "prefs.sqlite";
    if (c.stored) {
      // This object ends with the block, before AppRun opens the same file.
      Prefs p(file);
      const char* keys[] = {"COUNT_AD_BANNER", "COUNT_AD_REWARD", "COUNT_AD_INTERSTITIAL", "COUNT_AD_OPEN"};
      // The keys stand in the order of Counts, so index i means the same kind in both.
      for (int i = 0; i < 4; ++i) p.SetInt(keys[i], (*c.stored)[static_cast<std::size_t>(i)]);
    }
    AppRun run(file);
    if (c.init) ADCountManager::Init();
    for (T type : c.counted) ADCountManager::addAdCount(type);
    EXPECT_EQ(run.attribution->events, c.events);
    EXPECT_EQ(AppRun::InMemory(), c.after);
    EXPECT_EQ(run.Stored(), c.file);
  }
}

TEST(ADCountManagerTest, CountsSurviveARestartInThePreferencesFile) {
  TempDir dir;
  const auto file = dir / "prefs.sqlite";
  {
    // The block ends the first run before the second one opens the file.
    AppRun first(file);
    ADCountManager::Init();
    for (T type : Then(Mix(9, 4), {T::banner, T::banner, T::open})) ADCountManager::addAdCount(type);
    // 9 rewards and 4 interstitials make 13, one short of the 14 that sends AD10; the two banners
    // and the app-open ad don't add to it.
    EXPECT_TRUE(first.attribution->events.empty());
  }
  AppRun second(file);
  // The file already holds the counts, but memory stays at zero until Init reads them.
  EXPECT_EQ(AppRun::InMemory(), (Counts{0, 0, 0, 0}));
  ADCountManager::Init();
  EXPECT_EQ(AppRun::InMemory(), (Counts{2, 9, 4, 1}));
  ADCountManager::Init();  // again: the same values, every count was written at once
  EXPECT_EQ(AppRun::InMemory(), (Counts{2, 9, 4, 1}));
  ADCountManager::addAdCount(T::interstitial);
  // The restored 13 plus this interstitial make 14. The single entry also shows that neither Init
  // sent an event.
  EXPECT_EQ(second.attribution->events, std::vector<std::string>{"AD10"});
}

}  // namespace
}  // namespace hatchway::test

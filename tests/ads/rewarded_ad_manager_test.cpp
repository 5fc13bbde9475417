// The reward: what only the rewarded manager does.
#include <vector>

#include "ads/ad_test.h"
#include "ads/full_screen_cases.h"

namespace hatchway::test {
namespace {

using Steps = FullScreenSteps<RewardedCase>;
using R = RewardedAdResult;

// The reward flag and isPlaying belong to this manager alone: the interstitial one has neither.
template <class M>
constexpr bool kHasRewardFlag = requires { M::isEarnedReward; };
// Naming the member inside a requires-expression on the dependent type M turns a missing member
// into false instead of a compile error.
template <class M>
constexpr bool kHasIsPlaying = requires { M::isPlaying(); };
static_assert(kHasRewardFlag<RewardedAdManager> && kHasIsPlaying<RewardedAdManager>);
static_assert(!kHasRewardFlag<InterstitialAdManager> && !kHasIsPlaying<InterstitialAdManager>);

class RewardedAdManagerTest : public AdTest {
 protected:
  std::vector<R> results;
};

TEST_F(RewardedAdManagerTest, TheCloseAnswersFinishedOnlyAfterTheReward) {
  struct Case {
    bool earned;
    R expected;
  };
  // Filled from inside the close event, where isPlaying still has to be true; it is false only
  // once Close has returned.
  std::vector<bool> playingInCloseEvent;
  RewardedAdManager::onCloseEvent += Action::From([&] { playingInCloseEvent.push_back(RewardedAdManager::isPlaying()); });
  Steps::Init(scheduler);
  // The order matters: the unrewarded show comes after a rewarded one, so a flag left over from
  // the first would wrongly answer FINISHED, and the third shows that it can be earned again.
  for (const auto& c : {Case{true, R::FINISHED}, Case{false, R::NOT_FINISHED}, Case{true, R::FINISHED}}) {
    SCOPED_TRACE(c.earned);
    results.clear();
    // Completes the load that is waiting: Init's on the first pass, the one requested after the
    // previous close on later passes.
    auto ad = ads->rewarded.Succeed();
    RewardedAdManager::Play(Steps::Into(results));
    ASSERT_EQ(ad->shows, 1);
    ad->Open();
    if (c.earned) ad->EarnReward();
    ad->Close();
    EXPECT_FALSE(RewardedAdManager::isPlaying());
    Frames(1);
    EXPECT_EQ(results, std::vector<R>{c.expected});
  }
  EXPECT_EQ(playingInCloseEvent, (std::vector<bool>{true, true, true}));
  // Two of the three shows earned it.
  EXPECT_EQ(analytics->CountAd(AdAction::RewardReceived), 2u);
}

TEST_F(RewardedAdManagerTest, APlayDuringTheShowKeepsTheRewardAlreadyEarned) {
  auto ad = Steps::Showing(*ads, scheduler, Steps::Into(results));
  ad->Open();
  ad->EarnReward();
  std::vector<R> second;
  RewardedAdManager::Play(Steps::Into(second));
  // The refusal is there without a frame passing, unlike the first show's answer below.
  EXPECT_EQ(second, std::vector<R>{R::PLAYING});
  ad->Close();
  Frames(1);
  EXPECT_EQ(results, std::vector<R>{R::FINISHED});
}

}  // namespace
}  // namespace hatchway::test

// What the rewarded and interstitial managers share, run against both; where they differ the
// case struct says what each must do.
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_test.h"
#include "ads/app_open_ad_manager.h"
#include "ads/full_screen_cases.h"

namespace hatchway::test {
namespace {

// Log lines by level (their texts are checked in ad_texts_test), analytics calls and the destroy
// of one ad, in one sequence while it lives. An ad event of another type, network or placement
// is spelled out so that it cannot pass for this manager's.
template <class C>
class Timeline {
 public:
  // Replaces the log sink and sets the analytics and destroy hooks, all writing to the same list,
  // so that the order between the three sources can be compared.
  Timeline(RecordingAnalytics& analytics, std::shared_ptr<typename C::Ad> ad)
      : analytics_(analytics), ad_(std::move(ad)) {
    previousSink_ = Log::SetSink([this](LogLevel level, const std::string& text) {
      steps.push_back(level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error");
      // Passing the line on keeps the fixture's LogCapture recording while the timeline is in
      // place.
      if (previousSink_) previousSink_(level, text);
    });
    analytics_.onCall = [this](const AnalyticsCall& call) { steps.push_back(Describe(call)); };
    ad_->onDestroy = [this] { steps.push_back("destroy"); };
  }
  // The hooks capture this, so they must go before the object does; otherwise a later log line or
  // analytics call would write to a dead list. Since ad_ shares ownership, the ad is still there
  // to be unhooked after the manager has released it.
  ~Timeline() {
    Log::SetSink(std::move(previousSink_));
    analytics_.onCall = nullptr;
    ad_->onDestroy = nullptr;
  }
  // The hooks point at this one object, and a copy's destructor would undo them a second time.
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  std::vector<std::string> steps;

 private:
  // An event becomes just "event", as its id is checked elsewhere. An ad call that matches C in
  // type, network and placement becomes "ad " and its action; if one of them differs, all three
  // are appended and the comparison fails.
  static std::string Describe(const AnalyticsCall& call) {
    if (call.kind == AnalyticsCall::Kind::Event) return "event";
    std::string s = std::string("ad ") + ToString(call.action);
    if (call.type != C::type || call.network != "admob" || call.placement != C::id)
      s += std::string(" of ") + ToString(call.type) + " " + call.network + " " + call.placement;
    return s;
  }

  RecordingAnalytics& analytics_;
  std::shared_ptr<typename C::Ad> ad_;
  Log::Sink previousSink_;
};

// Taking the array by reference lets N be deduced, and turning the entries into strings makes
// EXPECT_EQ compare text rather than pointers.
template <std::size_t N>
std::vector<std::string> Strings(const char* const (&texts)[N]) {
  return {std::begin(texts), std::end(texts)};
}

template <class C>
class FullScreenAdManagerTest : public AdTest {
 protected:
  using Result = typename C::Result;
  using Steps = FullScreenSteps<C>;

  auto& loads() { return C::Loads(*ads); }
  void Init() { Steps::Init(scheduler); }
  void Play() { C::Manager::Play(Steps::Into(results)); }
  // Returns an ad whose show has been asked for but not yet opened; its result will go to results.
  std::shared_ptr<typename C::Ad> ShowingAd() { return Steps::Showing(*ads, scheduler, Steps::Into(results)); }
  std::size_t Requests() const { return analytics->CountAd(AdAction::Request); }

  std::vector<Result> results;
};

using Cases = ::testing::Types<RewardedCase, InterstitialCase>;
// Each test below runs once per case. The fixture is a dependent base there, which is why its
// members need this->.
TYPED_TEST_SUITE(FullScreenAdManagerTest, Cases);

TYPED_TEST(FullScreenAdManagerTest, NotReadyBeforeInitAndBeforeTheFirstLoad) {
  using R = typename TypeParam::Result;
  // The answer comes within the call, with no frame stepped, and an early Play starts no load and
  // reports nothing.
  this->Play();
  EXPECT_EQ(this->results, std::vector<R>{R::NOT_READY});
  EXPECT_EQ(this->loads().Count(), 0u);
  EXPECT_TRUE(this->analytics->calls.empty());

  this->Init();
  ASSERT_EQ(this->loads().Count(), 1u);
  EXPECT_EQ(this->loads()[0].adUnitId, TypeParam::id);
  EXPECT_EQ(this->analytics->calls,
            std::vector<AnalyticsCall>{AnalyticsCall::Ad(AdAction::Request, TypeParam::type, TypeParam::id)});

  // The first load is still pending, so this Play is answered the same way and asks for no second
  // load.
  this->Play();
  EXPECT_EQ(this->results, (std::vector<R>{R::NOT_READY, R::NOT_READY}));
  EXPECT_EQ(this->loads().Count(), 1u);
}

TYPED_TEST(FullScreenAdManagerTest, SecondInitKeepsTheFirstIdAndMakesNoLoad) {
  this->Init();
  TypeParam::Manager::Init(this->scheduler, "other-unit");
  EXPECT_EQ(this->loads().Count(), 1u);
  this->loads().Succeed();
  // 20 frames are 5 s, well past the top-up due 2 s after the load. The id of that second load
  // shows which one the manager kept.
  this->Frames(20);
  ASSERT_EQ(this->loads().Count(), 2u);
  EXPECT_EQ(this->loads()[1].adUnitId, TypeParam::id);
}

TYPED_TEST(FullScreenAdManagerTest, TopsUpToTwoTwoSecondsAfterEachLoadAndShowsTheOldestFirst) {
  auto first = FullScreenSteps<TypeParam>::InitWithAd(*this->ads, this->scheduler);
  // At 1.75 s there is still one load; the next frame reaches 2 s and makes the second.
  this->Wait(2 - this->kFrame);
  EXPECT_EQ(this->loads().Count(), 1u);
  this->Frames(1);
  ASSERT_EQ(this->loads().Count(), 2u);
  auto second = this->loads().Succeed();
  this->Wait(10);
  EXPECT_EQ(this->loads().Count(), 2u) << "the list holds two";
  EXPECT_EQ(this->Requests(), 2u);
  // New ads go in at the front, so the oldest is at the back, where Play starts.
  EXPECT_EQ(TypeParam::List(), (std::vector<std::shared_ptr<typename TypeParam::Manager::Ad>>{second, first}));

  this->Play();
  EXPECT_EQ(first->shows, 1);
  EXPECT_EQ(second->shows, 0);
  // A showing ad is moved out of the list into Current, which leaves one ready ad.
  EXPECT_EQ(TypeParam::Current(), first);
  EXPECT_EQ(TypeParam::List().size(), 1u);
  EXPECT_TRUE(this->results.empty()) << "no answer while the show runs";
}

// Play passes over the first ad and shows the second, but keeps the first in the list. Because it
// still takes one of the two places, the 10 s wait brings no third load.
TYPED_TEST(FullScreenAdManagerTest, AnAdThatCannotShowStaysSkippedAndCountsTowardTwo) {
  auto first = FullScreenSteps<TypeParam>::InitWithAd(*this->ads, this->scheduler);
  first->showable = false;
  this->Wait(2);
  auto second = this->loads().Succeed();
  this->Wait(10);
  EXPECT_EQ(this->loads().Count(), 2u);

  this->Play();
  EXPECT_EQ(first->shows, 0);
  EXPECT_EQ(second->shows, 1);
  ASSERT_EQ(TypeParam::List().size(), 1u);
  EXPECT_EQ(TypeParam::List()[0], first);
}

// Each round fails a load, finds nothing one frame before the retry delay and one new load on the
// next frame, so three rounds end with four loads.
TYPED_TEST(FullScreenAdManagerTest, FailedLoadsAreRetriedAfterTheDelayOnlyWhileTheListIsEmpty) {
  this->Init();
  for (std::size_t n = 1; n <= 3; ++n) {
    this->loads().Fail("no fill");
    this->Wait(TypeParam::retry - this->kFrame);
    EXPECT_EQ(this->loads().Count(), n);
    this->Frames(1);
    EXPECT_EQ(this->loads().Count(), n + 1);
    EXPECT_EQ(this->Requests(), n + 1);
  }
  EXPECT_EQ(this->log.Texts(LogLevel::Warning).size(), 3u);
  // The managers differ in how many error lines a failed load writes, so the case gives the number
  // per failure.
  EXPECT_EQ(this->log.Texts(LogLevel::Error).size(), 3 * TypeParam::errorLinesOfFailedLoad);

  // One ad ready: a failed top-up load is not retried.
  this->loads().Succeed();
  // This is the ordinary top-up 2 s after a success, load 5. When it fails, one ad is still ready,
  // and even three retry delays bring no sixth load.
  this->Wait(2);
  ASSERT_EQ(this->loads().Count(), 5u);
  this->loads().Fail("no fill");
  this->Wait(TypeParam::retry * 3);
  EXPECT_EQ(this->loads().Count(), 5u);
  EXPECT_EQ(this->Requests(), 5u);
}

TYPED_TEST(FullScreenAdManagerTest, ACompletionWithNeitherAdNorErrorIsRetriedLikeAFailedLoad) {
  this->Init();
  this->loads().Complete(nullptr, std::nullopt);
  EXPECT_TRUE(TypeParam::List().empty());
  EXPECT_EQ(this->log.Texts(LogLevel::Warning).size(), 1u);
  // No error line is expected from either manager here, although a rewarded load that fails with
  // an error does write one.
  EXPECT_TRUE(this->log.Texts(LogLevel::Error).empty());
  this->Wait(TypeParam::retry - this->kFrame);
  EXPECT_EQ(this->loads().Count(), 1u);
  this->Frames(1);
  EXPECT_EQ(this->loads().Count(), 2u);
}

TYPED_TEST(FullScreenAdManagerTest, PlayDuringAShowAnswersPlayingAndTheResultComesAFrameAfterTheClose) {
  using R = typename TypeParam::Result;
  std::vector<std::string> order;
  std::vector<R> second;
  TypeParam::Manager::onShowEvent += Action::From([&] { order.push_back("show"); });
  TypeParam::Manager::onCloseEvent += Action::From([&] {
    // Current is read inside the handler: the close event is raised while the ad still counts as
    // playing, and Current is null by the time Close returns.
    order.push_back(TypeParam::Current() ? "close while playing" : "close after playing");
  });
  using Steps = FullScreenSteps<TypeParam>;
  auto ad = Steps::Showing(*this->ads, this->scheduler, Steps::Into(this->results));

  // The refusal goes only to the second callback; the running show and its own callback are left
  // alone.
  TypeParam::Manager::Play(FullScreenSteps<TypeParam>::Into(second));
  EXPECT_EQ(second, std::vector<R>{R::PLAYING});
  ad->Open();
  EXPECT_EQ(AppOpenAdManager::preventTimes, 1);
  ad->Close();
  EXPECT_EQ(order, (std::vector<std::string>{"show", "close while playing"}));
  EXPECT_TRUE(this->results.empty()) << "not in the frame of the close";
  EXPECT_TRUE(ad->destroyed);
  EXPECT_EQ(TypeParam::Current(), nullptr);
  // Load 2 is there with no frame stepped, so the close does not wait the 2 s of an ordinary
  // top-up.
  EXPECT_EQ(this->loads().Count(), 2u) << "a close tops up at once";

  this->Frames(1);
  EXPECT_EQ(this->results, std::vector<R>{TypeParam::closedWithoutReward});
  EXPECT_EQ(second, std::vector<R>{R::PLAYING});
  // The refused Play reported no Show of its own.
  EXPECT_EQ(this->analytics->CountAd(AdAction::Show), 1u);
}

TYPED_TEST(FullScreenAdManagerTest, AFailedShowAnswersErrorLowersThePreventCounterAndRetriesLater) {
  using R = typename TypeParam::Result;
  int events = 0;
  TypeParam::Manager::onShowEvent += Action::From([&] { ++events; });
  TypeParam::Manager::onCloseEvent += Action::From([&] { ++events; });
  auto ad = FullScreenSteps<TypeParam>::InitWithAd(*this->ads, this->scheduler);
  this->Wait(2);  // the top-up load is asked and stays pending
  this->Play();
  // Drops the request, load and show calls, so that the two calls below come from the failure
  // alone.
  this->analytics->Clear();

  ad->FailToShow("boom");
  EXPECT_EQ(AppOpenAdManager::preventTimes, -1) << "lowered though no open was reported";
  EXPECT_TRUE(ad->destroyed);
  EXPECT_EQ(TypeParam::Current(), nullptr);
  // A show that fails before opening raises neither the show nor the close event.
  EXPECT_EQ(events, 0);
  ASSERT_EQ(this->analytics->calls.size(), 2u);
  EXPECT_EQ(this->analytics->calls[0], AnalyticsCall::Ad(AdAction::FailedShow, TypeParam::type, TypeParam::id));
  EXPECT_EQ(this->analytics->calls[1].kind, AnalyticsCall::Kind::Event);
  EXPECT_TRUE(this->results.empty());
  this->Frames(1);
  EXPECT_EQ(this->results, std::vector<R>{R::ERROR});

  // One frame has already passed since the failure, so this wait ends one frame short of the retry
  // delay and the next frame makes load 3. The top-up still pending does not hold the retry back.
  this->Wait(TypeParam::retry - 2 * this->kFrame);
  EXPECT_EQ(this->loads().Count(), 2u);
  this->Frames(1);
  EXPECT_EQ(this->loads().Count(), 3u);
}

// Each manager keeps its own order of log line, analytics and destroy, as a caller that watches
// the log and the events sees it.
TYPED_TEST(FullScreenAdManagerTest, AClosedShowLogsReportsAndDestroysInItsOwnOrder) {
  auto ad = this->ShowingAd();
  ad->Open();
  // Created after Open, so that only the steps of the close are recorded.
  Timeline<TypeParam> timeline(*this->analytics, ad);
  ad->Close();
  EXPECT_EQ(timeline.steps, Strings(TypeParam::closeOrder));
}

// Here the ad is left unopened, so the steps are those of a show that fails before it appears.
TYPED_TEST(FullScreenAdManagerTest, AFailedShowLogsReportsAndDestroysInItsOwnOrder) {
  auto ad = this->ShowingAd();
  Timeline<TypeParam> timeline(*this->analytics, ad);
  ad->FailToShow("boom");
  EXPECT_EQ(timeline.steps, Strings(TypeParam::failedShowOrder));
}

TYPED_TEST(FullScreenAdManagerTest, PlayDropsEmptyEntriesAndLoadsAsTheManagerTopsUp) {
  using R = typename TypeParam::Result;
  this->Init();
  // A reference to the manager's own list, so the nulls pushed here are the entries that Play
  // finds.
  auto& list = TypeParam::List();
  list.push_back(nullptr);
  list.push_back(nullptr);
  this->Play();
  EXPECT_EQ(this->results, std::vector<R>{R::NOT_READY});
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(this->log.Texts(LogLevel::Error).size(), 2u);
  // Init made the first load, and Play adds one after dropping both entries although the first is
  // still pending.
  EXPECT_EQ(this->loads().Count(), 2u) << "the list is empty: both load";

  // With an ad left that cannot show, only a manager that tops up to two loads.
  auto stuck = this->loads().Succeed();
  stuck->showable = false;
  list.push_back(nullptr);
  // No frame is stepped between this count and the last check, so a timed top-up cannot add a load
  // and the difference comes from Play alone.
  const auto before = this->loads().Count();
  this->Play();
  EXPECT_EQ(this->results.back(), R::NOT_READY);
  EXPECT_EQ(list.size(), 1u);
  // The unshowable ad keeps the list from being empty, so load is expected only where the case
  // sets topsUpAfterDroppingEmpty.
  EXPECT_EQ(this->loads().Count(), before + (TypeParam::topsUpAfterDroppingEmpty ? 1 : 0));
}

}  // namespace
}  // namespace hatchway::test

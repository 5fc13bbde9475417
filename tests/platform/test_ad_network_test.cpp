/*
 * Runs a simulated ad network on a virtual clock and checks the events, callbacks and log lines it
 * gives for loads, shows, banners and consent. The fixture's Start builds the network and its log,
 * a test asks it for ads, and Wait steps the engine in fixed frames so that due results arrive.
 * Results are seen through callbacks that fill local vectors and through Steps, which reads the
 * log back from disk. Start must come before a test uses the network, and time moves only when a
 * test waits. The settings reader is checked first, without the fixture.
 */
#include "platform/services/test_ad_network.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "integration/file_text.h"
#include "support/temp_dir.h"

namespace hatchway::test {
namespace {

// A quarter second is exact in binary, so adding frames reaches whole seconds without rounding
// error and the tests can check the very frame on which something falls due.
constexpr float kFrame = 0.25f;

// Writes the engine's pause messages into a vector the test owns, so they interleave with the ad's
// own events. A null pointer mutes it; the vector must outlive the pointer.
struct PauseTrace : Component {
  std::vector<std::string>* seen = nullptr;
  void OnApplicationPause(bool paused) override {
    if (seen) seen->push_back(paused ? "paused" : "resumed");
  }
};

// A test network on a virtual clock, writing its events log into a temporary folder.
class TestAdNetworkTest : public ::testing::Test {
 protected:
  // Settings a test leaves out keep their defaults. Calling it again replaces the network and the
  // log object but keeps the engine, the folder and the clock, which is why later checks measure
  // from a start time.
  void Start(TestAdNetworkConfig config) {
    // The log gets its time from the engine's unscaled clock.
    log = std::make_shared<EventsLog>(dir / "events.jsonl", [] { return Time::unscaledTime; });
    net = std::make_shared<TestAdNetwork>(config, log);
  }
  void Wait(float seconds) {
    // The half makes the cast round to the nearest frame count: 0.75 s gives 3 steps and 10 s
    // gives 40.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
  // The "step" of each line of the events log, with its "format" when it has one.
  std::vector<std::string> Steps() const {
    // Joins the two fields with a space, as in "load rewarded"; a line without a format gives the
    // step alone. A line lacking "kind", "t" or "step" throws from at().
    std::vector<std::string> out;
    for (const auto& line : ReadLines(dir / "events.jsonl")) {
      const auto j = nlohmann::json::parse(line);
      EXPECT_EQ(j.at("kind"), "adNetwork");
      EXPECT_TRUE(j.at("t").is_number());
      out.push_back(j.at("step").get<std::string>() + (j.contains("format") ? " " + j["format"].get<std::string>() : ""));
    }
    return out;
  }

  // Members are destroyed in reverse, so the fixture lets go of the network and log before the
  // engine, and the folder goes last.
  TempDir dir;
  Engine engine;
  std::shared_ptr<EventsLog> log;
  std::shared_ptr<TestAdNetwork> net;
};

TEST(TestAdNetworkConfigTest, ReadsEveryKeyAndRefusesWhatItCannotUse) {
  const auto c = TestAdNetworkConfig::FromJson(nlohmann::json::parse(R"({
      "initDelay": 0, "loadDelay": 0.2, "failEveryNthLoad": 3, "failEveryNthShow": 2, "rewardTime": 6,
      "closeTime": 4, "bannerWidth": 720, "bannerHeight": 90, "bannerRefreshTime": 30, "bannerClickTime": 5,
      "consentStatus": "required", "consentFormAvailable": true})"));
  EXPECT_EQ(c.initDelay, 0);
  EXPECT_FLOAT_EQ(c.loadDelay, 0.2f);
  EXPECT_EQ(c.failEveryNthLoad, 3);
  EXPECT_EQ(c.failEveryNthShow, 2);
  EXPECT_EQ(c.rewardTime, 6);
  EXPECT_EQ(c.closeTime, 4);
  EXPECT_EQ(c.bannerWidth, 720);
  EXPECT_EQ(c.bannerHeight, 90);
  EXPECT_EQ(c.bannerRefreshTime, 30);
  EXPECT_EQ(c.bannerClickTime, 5);
  EXPECT_EQ(c.consentStatus, ConsentStatus::Required);
  EXPECT_TRUE(c.consentFormAvailable);

  // Each text is valid JSON, so the refusal comes from the settings reader: negative numbers,
  // wrong types, a fractional count, an unknown status, an unknown key and a root that is not an
  // object.
  for (const char* bad : {R"({"loadDelay": -1})", R"({"loadDelay": "1"})", R"({"failEveryNthLoad": 1.5})",
                          R"({"bannerWidth": -3})", R"({"consentStatus": "maybe"})",
                          R"({"consentFormAvailable": 1})", R"({"loadDelai": 1})", R"([1])"}) {
    SCOPED_TRACE(bad);
    // The JSON library's own exceptions do not derive from std::runtime_error, so one that leaked
    // out of the reader would fail here.
    EXPECT_THROW(TestAdNetworkConfig::FromJson(nlohmann::json::parse(bad)), std::runtime_error);
  }

  TempDir dir;
  // A missing file means the defaults, while a file cut off in the middle is an error.
  EXPECT_EQ(TestAdNetworkConfig::Load(dir / "absent.json").loadDelay, TestAdNetworkConfig{}.loadDelay);
  EXPECT_THROW(TestAdNetworkConfig::Load(dir.Write("ads.json", "{\"loadDelay\": ")), std::runtime_error);
  EXPECT_EQ(TestAdNetworkConfig::Load(dir.Write("ads.json", R"({"closeTime": 9})")).closeTime, 9);
  // The settings the README's player command names.
  EXPECT_EQ(TestAdNetworkConfig::Load(std::filesystem::path(HATCHWAY_SOURCE_DIR) / "demo/ads.json").closeTime, 2.5f);
}

TEST_F(TestAdNetworkTest, LoadsCompleteAfterTheDelayAndEveryNthFails) {
  // One count runs across the formats: rewarded is load 1, interstitial 2, app open 3 and banner
  // 4, so with 2 the interstitial and the banner fail.
  Start({.loadDelay = 1, .failEveryNthLoad = 2});
  std::vector<std::string> done;
  // The inner lambda is generic because each format passes its own ad type. It copies the label,
  // since the parameter is gone by the time a load completes.
  auto record = [&](const char* what) {
    return [&done, what](auto ad, const std::optional<AdError>& error) {
      done.push_back(std::string(what) + (ad ? " ad" : "") + (error ? " " + error->message : ""));
    };
  };
  net->LoadRewardedAd("r", {}, record("rewarded"));
  net->LoadInterstitialAd("i", {}, record("interstitial"));
  net->LoadAppOpenAd("a", ScreenOrientation::Portrait, {}, record("appOpen"));
  net->CreateBannerView("b", {320, 50}, AdPosition::Top)->LoadAd({});
  // Three frames reach 0.75 s, one frame short of the delay; the next lands on 1 s.
  Wait(1 - kFrame);
  EXPECT_TRUE(done.empty());
  Wait(kFrame);
  // A failed load passes a null ad with an error, a good one an ad without an error. The banner
  // has no callback here and shows up only in the log.
  EXPECT_EQ(done, (std::vector<std::string>{"rewarded ad", "interstitial No fill (test ad network)", "appOpen ad"}));
  EXPECT_EQ(Steps(), (std::vector<std::string>{"load rewarded", "load interstitial", "load appOpen",
                                               "bannerCreate banner", "bannerLoad banner", "loaded rewarded",
                                               "loadFailed interstitial", "loaded appOpen",
                                               "bannerLoadFailed banner"}));
}

TEST_F(TestAdNetworkTest, ARewardedShowOpensGrantsTheRewardAndClosesOnTime) {
  struct Case {
    float rewardTime;
    int failEveryNthShow;
    std::vector<std::string> expected;
  };
  // With closing at 3, a reward due at 2 is granted, and one due at 4 never is because the ad has
  // gone. Failing every first show gives an error and no pause.
  const std::vector<Case> cases = {
      {2, 0, {"opened", "impression", "paid", "paused", "reward at 2", "closed at 3", "resumed"}},
      {4, 0, {"opened", "impression", "paid", "paused", "closed at 3", "resumed"}},
      {2, 1, {"failed: Show failed (test ad network)"}},
  };
  // The app behind the ad hears it go to the background and come back.
  auto* trace = engine.scene.Create("App")->AddComponent<PauseTrace>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rewardTime);
    Start({.loadDelay = 0, .failEveryNthShow = c.failEveryNthShow, .rewardTime = c.rewardTime, .closeTime = 3});
    std::shared_ptr<RewardedAd> ad;
    net->LoadRewardedAd("r", {}, [&](auto loaded, const auto&) { ad = loaded; });
    Wait(kFrame);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->CanShowAd());
    std::vector<std::string> seen;
    const double start = Time::unscaledTime;
    // The cast drops the fraction, so the text proves the whole second and not the frame.
    auto at = [&] { return " at " + std::to_string(static_cast<int>(Time::unscaledTime - start)); };
    ad->onAdFullScreenContentOpened += [&] { seen.push_back("opened"); };
    ad->onAdImpressionRecorded += [&] { seen.push_back("impression"); };
    ad->onAdPaid += [&](const AdValue&) { seen.push_back("paid"); };
    ad->onAdFullScreenContentClosed += [&] { seen.push_back("closed" + at()); };
    ad->onAdFullScreenContentFailed += [&](const AdError& e) { seen.push_back("failed: " + e.message); };
    trace->seen = &seen;
    ad->Show([&](const Reward&) { seen.push_back("reward" + at()); });
    // The ad is used up as soon as Show is called, before any event has been reported.
    EXPECT_FALSE(ad->CanShowAd());
    EXPECT_TRUE(seen.empty()) << "nothing inside the call";
    Wait(10);
    EXPECT_EQ(seen, c.expected);

    // A second show of the same ad fails with its own message, even in the case where the first
    // show failed, and the app is not paused again.
    seen.clear();
    ad->Show([](const Reward&) {});
    Wait(kFrame);
    EXPECT_EQ(seen, std::vector<std::string>{"failed: The ad was already shown or destroyed"});
    // The trace lives in the scene across the cases, but this vector ends with the iteration, so
    // the pointer must be cleared first.
    trace->seen = nullptr;
  }
}

TEST_F(TestAdNetworkTest, AnAdDestroyedOnTheScreenStillGivesTheAppBackAtItsCloseTime) {
  Start({.loadDelay = 0, .closeTime = 2});
  std::shared_ptr<InterstitialAd> ad;
  net->LoadInterstitialAd("i", {}, [&](auto loaded, const auto&) { ad = loaded; });
  Wait(kFrame);
  ASSERT_TRUE(ad);
  std::vector<std::string> seen;
  engine.scene.Create("App")->AddComponent<PauseTrace>()->seen = &seen;
  ad->onAdFullScreenContentClosed += [&] { seen.push_back("closed"); };
  ad->Show();
  // One frame puts the ad on the screen; destroying it earlier would not test the case.
  Wait(kFrame);
  EXPECT_TRUE(engine.inBackground());
  ad->Destroy();
  Wait(2);
  // Destroying the ad silences its closed handler, yet the app still resumes once the 2 s are up.
  EXPECT_EQ(seen, (std::vector<std::string>{"paused", "resumed"}));
  EXPECT_FALSE(engine.inBackground());
}

TEST_F(TestAdNetworkTest, ABannerLoadsRefreshesIsClickedAndStopsWhenDestroyed) {
  Start({.loadDelay = 1, .closeTime = 2, .bannerWidth = 720, .bannerHeight = 90, .bannerRefreshTime = 10,
         .bannerClickTime = 3});
  // The full-width request takes its size from the configured banner width and height.
  const AdSize size = net->GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
  EXPECT_EQ(size, (AdSize{720, 90}));
  auto banner = net->CreateBannerView("b", size, AdPosition::Bottom);
  EXPECT_EQ(banner->GetWidthInPixels(), 720);
  EXPECT_EQ(banner->GetHeightInPixels(), 90);
  std::vector<std::string> seen;
  banner->onBannerAdLoaded += [&] { seen.push_back("loaded"); };
  banner->onAdFullScreenContentOpened += [&] { seen.push_back("opened"); };
  banner->onAdFullScreenContentClosed += [&] { seen.push_back("closed"); };
  banner->LoadAd({});
  // Moved while the load is still pending, so the log has the move between the load and its
  // result.
  banner->SetPosition(AdPosition::Top);
  Wait(1);  // loaded
  Wait(5);  // opened at 4, closed at 6
  Wait(6);  // the refresh at 11 loaded at 12
  EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "opened", "closed", "loaded"}));
  banner->Destroy();
  Wait(30);
  // Loaded again at 12, the banner would have been clicked at 15 and refreshed at 22; neither
  // happens after Destroy.
  EXPECT_EQ(seen.size(), 4u);
  // A refresh is logged as another plain load, with no step name of its own.
  EXPECT_EQ(Steps(), (std::vector<std::string>{"bannerCreate banner", "bannerLoad banner", "bannerMove banner",
                                               "bannerLoaded banner", "bannerOpened banner", "bannerClosed banner",
                                               "bannerLoad banner", "bannerLoaded banner", "bannerDestroy banner"}));
}

TEST_F(TestAdNetworkTest, TheConsentFormLoadsOnlyWhenAvailableAndItsDismissalObtainsConsent) {
  for (bool available : {false, true}) {
    SCOPED_TRACE(available);
    Start({.loadDelay = 1, .closeTime = 2, .consentStatus = ConsentStatus::Required,
           .consentFormAvailable = available});
    bool updated = false;
    net->RequestConsentInfoUpdate([&](const std::optional<AdError>& e) { updated = !e; });
    std::shared_ptr<ConsentForm> form;
    std::optional<AdError> error;
    net->LoadConsentForm([&](auto f, const std::optional<AdError>& e) {
      form = f;
      error = e;
    });
    Wait(1);
    EXPECT_TRUE(updated);
    EXPECT_EQ(net->IsConsentFormAvailable(), available);
    // Exactly one of form and error is set: the form when available, the error when not.
    EXPECT_EQ(static_cast<bool>(form), available);
    EXPECT_EQ(error.has_value(), !available);
    if (!form) continue;
    bool dismissed = false;
    form->Show([&](const std::optional<AdError>& e) { dismissed = !e; });
    // Shown at 1 s, the form closes 2 s later. The status is still Required one frame before that,
    // so showing the form does not by itself grant consent.
    Wait(2 - kFrame);
    EXPECT_EQ(net->GetConsentStatus(), ConsentStatus::Required);
    Wait(kFrame);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(net->GetConsentStatus(), ConsentStatus::Obtained);
  }
}

}  // namespace
}  // namespace hatchway::test

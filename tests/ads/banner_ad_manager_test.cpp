/*
 * Checks the banner manager from the first wish to show, through creation, loading and moving
 * between edges, to the close. Once Init has run, Show(true) means the bottom edge and Show(false)
 * the top, and a banner is created and loaded only when none exists. The banner's own events then
 * drive the reported size, the analytics and the show and close events. The tests raise those
 * events by hand on the scripted banner.
 */
#include "ads/banner_ad_manager.h"

#include <vector>

#include "ads/ad_test.h"

namespace hatchway::test {
namespace {

constexpr const char* kId = "banner-unit";

class BannerAdManagerTest : public AdTest {
 protected:
  // AdTest's constructor has already reset the managers, so these handlers are added after that
  // reset. They capture this and must not be called once the fixture is gone.
  BannerAdManagerTest() {
    BannerAdManager::onShowEvent += Action::From([this] { ++shows; });
    BannerAdManager::onCloseEvent += Action::From([this] { ++closes; });
  }
  int shows = 0;
  int closes = 0;
};

TEST_F(BannerAdManagerTest, AShowBeforeInitComesUpAtTheBottomOnInit) {
  // Only the wish is kept, not the edge: false asks for the top after Init, but the banner created
  // by Init is at the bottom.
  BannerAdManager::Show(false);
  EXPECT_TRUE(ads->banners.empty());
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);

  BannerAdManager::Init(scheduler, kId);
  auto& banner = ads->banner();
  EXPECT_EQ(banner.adUnitId, kId);
  EXPECT_EQ(banner.position, AdPosition::Bottom);
  EXPECT_EQ(banner.size, ads->adaptiveSize);
  EXPECT_EQ(ads->adaptiveSizeWidths, std::vector<int>{AdSize::FullWidth});
  EXPECT_EQ(banner.loads, 1);
  EXPECT_EQ(analytics->calls, std::vector<AnalyticsCall>{AnalyticsCall::Ad(AdAction::Request, AdType::Banner, kId)});
  // Still the one error from the early Show; Init adds none.
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(BannerAdManagerTest, ShowsAtTheSameEdgeDoNothingAndTheOtherEdgeMovesWithoutARequest) {
  BannerAdManager::Init(scheduler, kId);
  BannerAdManager::Show(true);
  BannerAdManager::Show(true);
  BannerAdManager::Show(false);
  BannerAdManager::Show(false);
  BannerAdManager::Show(true);
  ASSERT_EQ(ads->banners.size(), 1u);
  EXPECT_EQ(ads->banner().loads, 1);
  // The first Show(true) creates the banner at the bottom and is no move. Of the four calls after
  // it only the changes of edge count, first to the top and then back.
  EXPECT_EQ(ads->banner().moves, (std::vector<AdPosition>{AdPosition::Top, AdPosition::Bottom}));
  EXPECT_EQ(analytics->CountAd(AdAction::Request), 1u);
}

TEST_F(BannerAdManagerTest, EachLoadedAdReportsItsSizeAndTheSizeOutlivesTheClose) {
  BannerAdManager::Init(scheduler, kId);
  BannerAdManager::Show(true);
  auto& banner = ads->banner();
  EXPECT_EQ(BannerAdManager::bannerAdWidth(), 0);
  EXPECT_EQ(BannerAdManager::bannerAdHeight(), 0);
  banner.widthInPixels = 720;
  banner.heightInPixels = 112;
  banner.Loaded();
  // A second Loaded on the same banner stands for a new ad of another size, and the manager has to
  // take over the new numbers.
  banner.widthInPixels = 1080;
  banner.heightInPixels = 168;
  banner.Loaded();
  EXPECT_EQ(BannerAdManager::bannerAdWidth(), 1080);
  EXPECT_EQ(BannerAdManager::bannerAdHeight(), 168);
  // Each Loaded raises the show event and reports Loaded and then Show, though the game called
  // Show only once.
  EXPECT_EQ(shows, 2);
  const auto id = std::string(kId);
  EXPECT_EQ(analytics->calls, (std::vector<AnalyticsCall>{
                                  AnalyticsCall::Ad(AdAction::Request, AdType::Banner, id),
                                  AnalyticsCall::Ad(AdAction::Loaded, AdType::Banner, id),
                                  AnalyticsCall::Ad(AdAction::Show, AdType::Banner, id),
                                  AnalyticsCall::Ad(AdAction::Loaded, AdType::Banner, id),
                                  AnalyticsCall::Ad(AdAction::Show, AdType::Banner, id),
                              }));

  BannerAdManager::Close();
  EXPECT_TRUE(banner.destroyed);
  EXPECT_EQ(BannerAdManager::bannerAd, nullptr);
  EXPECT_FALSE(BannerAdManager::isShow);
  EXPECT_EQ(BannerAdManager::bannerAdWidth(), 1080);
  EXPECT_EQ(closes, 0) << "Close raises no event";

  BannerAdManager::Close();  // without a banner: only the wish goes
  // Close also forgot the edge in use, so this creates a new banner at the top instead of moving
  // the old one.
  BannerAdManager::Show(false);
  ASSERT_EQ(ads->banners.size(), 2u);
  EXPECT_EQ(ads->banner().position, AdPosition::Top);
  EXPECT_EQ(ads->banner().loads, 1);
}

TEST_F(BannerAdManagerTest, AFailedLoadKeepsTheBannerUntilCloseAndShow) {
  BannerAdManager::Init(scheduler, kId);
  BannerAdManager::Show(true);
  analytics->Clear();
  // The failure is reported as FailedShow followed by a separate event, and the banner is neither
  // destroyed nor reloaded.
  ads->banner().FailLoad("no fill");
  EXPECT_FALSE(ads->banner().destroyed);
  ASSERT_EQ(analytics->calls.size(), 2u);
  EXPECT_EQ(analytics->calls[0], AnalyticsCall::Ad(AdAction::FailedShow, AdType::Banner, kId));
  EXPECT_EQ(analytics->calls[1].kind, AnalyticsCall::Kind::Event);
  EXPECT_EQ(shows, 0);

  // The failed banner still counts as present at this edge, so Show does nothing; only Close
  // followed by Show asks for a new one.
  BannerAdManager::Show(true);
  EXPECT_EQ(ads->banners.size(), 1u);
  EXPECT_EQ(ads->banner().loads, 1);
  BannerAdManager::Close();
  BannerAdManager::Show(true);
  EXPECT_EQ(ads->banners.size(), 2u);
}

TEST_F(BannerAdManagerTest, TheCloseEventComesOnlyWhenThePlayerReturnsFromTheBannersAd) {
  BannerAdManager::Init(scheduler, kId);
  BannerAdManager::Show(true);
  auto& banner = ads->banner();
  banner.Loaded();
  analytics->Clear();
  // Opening means that the player tapped the banner, so it is reported as Clicked.
  banner.Open();
  EXPECT_EQ(analytics->calls, std::vector<AnalyticsCall>{AnalyticsCall::Ad(AdAction::Clicked, AdType::Banner, kId)});
  EXPECT_EQ(closes, 0);
  // This is the service's event for the player's return; BannerAdManager::Close() takes the banner
  // down without raising onCloseEvent.
  banner.Close();
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace hatchway::test

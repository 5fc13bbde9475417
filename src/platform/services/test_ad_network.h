#pragma once
// The advertising service of the desktop player: a test ad network. Loads succeed or fail after
// a delay, shows open, grant the reward and close after set times, all as routines of the frame
// loop, so every callback arrives on the main thread, a frame or more after the call. A shown
// full-screen ad sends the app to the background from its opening to its close, as the ad's own
// screen does on a phone (Engine::SetInBackground). Each step
// is written to the events log as {"kind":"adNetwork","step":...}. Settings: test_ad_network_config.h.
#include <functional>
#include <memory>
#include <string>

#include "platform/services/ad_service.h"
#include "platform/services/events_log.h"
#include "platform/services/test_ad_network_config.h"

namespace hatchway {

class TestAdNetwork final : public AdService, public std::enable_shared_from_this<TestAdNetwork> {
 public:
  // log may be null. Needs a running Engine from the first call on.
  TestAdNetwork(TestAdNetworkConfig config, std::shared_ptr<EventsLog> log);

  void Initialize(std::function<void()> onComplete) override;
  void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                      AdLoadCallback<RewardedAd> onLoaded) override;
  void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                          AdLoadCallback<InterstitialAd> onLoaded) override;
  void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                     AdLoadCallback<AppOpenAd> onLoaded) override;
  AdSize GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int width) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                               AdPosition position) override;
  void RequestConsentInfoUpdate(ErrorHandler onUpdated) override;
  bool IsConsentFormAvailable() const override { return config_.consentFormAvailable; }
  ConsentStatus GetConsentStatus() const override { return consentStatus_; }
  void LoadConsentForm(ConsentFormLoadCallback onLoaded) override;

  // For the network's own ad objects.
  const TestAdNetworkConfig& config() const { return config_; }
  // Runs fn from the frame loop once seconds of frame time have passed (0: next frame).
  void After(float seconds, std::function<void()> fn);
  void Record(const EventsLog::Fields& fields);
  // Numbers from 1 of the loads and shows so far; failed when the count says so.
  bool NextLoadFails();
  bool NextShowFails();
  void ConsentObtained() { consentStatus_ = ConsentStatus::Obtained; }

 private:
  template <class Ad>
  void Load(const char* format, const std::string& adUnitId, AdLoadCallback<Ad> onLoaded);

  TestAdNetworkConfig config_;
  std::shared_ptr<EventsLog> log_;
  ConsentStatus consentStatus_;
  int loads_ = 0;
  int shows_ = 0;
};

}  // namespace hatchway

#pragma once
// The mobile advertising service. Every callback arrives on the main thread, later than the
// call that asked for it.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/ad_error.h"
#include "platform/services/ad_position.h"
#include "platform/services/ad_request.h"
#include "platform/services/ad_size.h"
#include "platform/services/app_open_ad.h"
#include "platform/services/banner_view.h"
#include "platform/services/consent_form.h"
#include "platform/services/consent_status.h"
#include "platform/services/interstitial_ad.h"
#include "platform/services/rewarded_ad.h"
#include "platform/services/screen_orientation.h"

namespace hatchway {

// Called once per load: with the ad, or with an error (the ad is then normally null).
template <class Ad>
using AdLoadCallback = std::function<void(std::shared_ptr<Ad>, const std::optional<AdError>&)>;

class AdService {
 public:
  using ErrorHandler = std::function<void(const std::optional<AdError>&)>;
  using ConsentFormLoadCallback = std::function<void(std::shared_ptr<ConsentForm>, const std::optional<AdError>&)>;

  virtual ~AdService() = default;
  // onComplete runs once the service and its adapters are ready, whatever their status.
  virtual void Initialize(std::function<void()> onComplete) = 0;

  virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                              AdLoadCallback<RewardedAd> onLoaded) = 0;
  virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                  AdLoadCallback<InterstitialAd> onLoaded) = 0;
  virtual void LoadAppOpenAd(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                             AdLoadCallback<AppOpenAd> onLoaded) = 0;

  // A banner size for portrait screens spanning width (AdSize::FullWidth: the screen's width).
  virtual AdSize GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int width) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) = 0;

  // Consent: refresh what the network knows, then read whether a form exists and the status.
  virtual void RequestConsentInfoUpdate(ErrorHandler onUpdated) = 0;
  virtual bool IsConsentFormAvailable() const = 0;
  virtual ConsentStatus GetConsentStatus() const = 0;
  virtual void LoadConsentForm(ConsentFormLoadCallback onLoaded) = 0;
};

}  // namespace hatchway

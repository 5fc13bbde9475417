#pragma once
// The advertising service for unit tests: nothing happens by itself. The test completes each
// load when and how it wants, fires the callbacks of the ads and banners, and reads what was
// asked.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/ad_service.h"

namespace hatchway::test {

// The callbacks of a full-screen ad, fired by the test.
template <class Base>
class ScriptedFullScreenAd : public Base {
 public:
  bool showable = true;  // what CanShowAd answers
  int shows = 0;
  bool destroyed = false;
  std::function<void()> onDestroy;  // sees the destroy as it comes

  bool CanShowAd() const override { return showable; }
  void Destroy() override {
    destroyed = true;
    if (onDestroy) onDestroy();
  }

  void Open() { this->onAdFullScreenContentOpened.Invoke(); }
  void Close() { this->onAdFullScreenContentClosed.Invoke(); }
  void FailToShow(const std::string& message) { this->onAdFullScreenContentFailed.Invoke(AdError{message}); }
};

class ScriptedRewardedAd : public ScriptedFullScreenAd<RewardedAd> {
 public:
  void Show(RewardHandler onReward) override {
    ++shows;
    rewardHandler = std::move(onReward);
  }
  void EarnReward() { rewardHandler(Reward{"coins", 1}); }

  RewardHandler rewardHandler;
};

template <class Base>
class ScriptedPlainAd : public ScriptedFullScreenAd<Base> {
 public:
  void Show() override { ++this->shows; }
};
using ScriptedInterstitialAd = ScriptedPlainAd<InterstitialAd>;
using ScriptedAppOpenAd = ScriptedPlainAd<AppOpenAd>;

// The loads of one kind of ad, in the order they were asked; completed oldest first.
template <class Ad, class Scripted>
class ScriptedLoads {
 public:
  struct Asked {
    std::string adUnitId;
    ScreenOrientation orientation;
    AdLoadCallback<Ad> complete;
  };

  std::size_t Count() const { return asked_.size(); }
  std::size_t Pending() const { return asked_.size() - completed_; }
  const Asked& operator[](std::size_t i) const { return asked_.at(i); }

  // Completes the oldest pending load with a new ad and returns it.
  std::shared_ptr<Scripted> Succeed() {
    auto ad = std::make_shared<Scripted>();
    Complete(ad, std::nullopt);
    return ad;
  }
  void Fail(const std::string& message) { Complete(nullptr, AdError{message}); }
  void Complete(std::shared_ptr<Ad> ad, std::optional<AdError> error) {
    if (!Pending()) throw std::logic_error("no load is pending");
    auto done = asked_[completed_++].complete;
    done(std::move(ad), error);
  }

  void Ask(const std::string& adUnitId, ScreenOrientation orientation, AdLoadCallback<Ad> complete) {
    asked_.push_back({adUnitId, orientation, std::move(complete)});
  }

 private:
  std::vector<Asked> asked_;
  std::size_t completed_ = 0;
};

class ScriptedBannerView : public BannerView {
 public:
  std::string adUnitId;
  AdSize size;
  AdPosition position = AdPosition::Top;
  int loads = 0;
  std::vector<AdPosition> moves;
  bool destroyed = false;
  float widthInPixels = 1080;
  float heightInPixels = 168;

  void LoadAd(const AdRequest&) override { ++loads; }
  void SetPosition(AdPosition p) override {
    position = p;
    moves.push_back(p);
  }
  float GetWidthInPixels() const override { return widthInPixels; }
  float GetHeightInPixels() const override { return heightInPixels; }
  void Destroy() override { destroyed = true; }

  void Loaded() { onBannerAdLoaded.Invoke(); }
  void FailLoad(const std::string& message) { onBannerAdLoadFailed.Invoke(AdError{message}); }
  void Open() { onAdFullScreenContentOpened.Invoke(); }
  void Close() { onAdFullScreenContentClosed.Invoke(); }
};

class ScriptedConsentForm : public ConsentForm {
 public:
  std::vector<DismissedHandler> shows;
  void Show(DismissedHandler onDismissed) override { shows.push_back(std::move(onDismissed)); }
};

class ScriptedAdService : public AdService {
 public:
  // Initialize, consent requests and form loads wait here until the test calls them.
  std::vector<std::function<void()>> initializations;
  std::vector<ErrorHandler> consentInfoUpdates;
  std::vector<ConsentFormLoadCallback> consentFormLoads;
  bool consentFormAvailable = false;
  ConsentStatus consentStatus = ConsentStatus::Unknown;

  ScriptedLoads<RewardedAd, ScriptedRewardedAd> rewarded;
  ScriptedLoads<InterstitialAd, ScriptedInterstitialAd> interstitial;
  ScriptedLoads<AppOpenAd, ScriptedAppOpenAd> appOpen;

  std::vector<int> adaptiveSizeWidths;  // widths asked for adaptive banner sizes
  AdSize adaptiveSize{411, 60};
  std::vector<std::shared_ptr<ScriptedBannerView>> banners;

  void Initialize(std::function<void()> onComplete) override { initializations.push_back(std::move(onComplete)); }
  void LoadRewardedAd(const std::string& id, const AdRequest&, AdLoadCallback<RewardedAd> done) override {
    rewarded.Ask(id, ScreenOrientation::Portrait, std::move(done));
  }
  void LoadInterstitialAd(const std::string& id, const AdRequest&, AdLoadCallback<InterstitialAd> done) override {
    interstitial.Ask(id, ScreenOrientation::Portrait, std::move(done));
  }
  void LoadAppOpenAd(const std::string& id, ScreenOrientation orientation, const AdRequest&,
                     AdLoadCallback<AppOpenAd> done) override {
    appOpen.Ask(id, orientation, std::move(done));
  }
  AdSize GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int width) override {
    adaptiveSizeWidths.push_back(width);
    return adaptiveSize;
  }
  std::shared_ptr<BannerView> CreateBannerView(const std::string& id, AdSize size, AdPosition position) override;

  void RequestConsentInfoUpdate(ErrorHandler onUpdated) override { consentInfoUpdates.push_back(std::move(onUpdated)); }
  bool IsConsentFormAvailable() const override { return consentFormAvailable; }
  ConsentStatus GetConsentStatus() const override { return consentStatus; }
  void LoadConsentForm(ConsentFormLoadCallback onLoaded) override { consentFormLoads.push_back(std::move(onLoaded)); }

  // The banner made last; throws when there is none.
  ScriptedBannerView& banner() const;
};

}  // namespace hatchway::test

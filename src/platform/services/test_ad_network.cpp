/*
 * Simulates an ad network with timers: a request is logged, its outcome is fixed, and After queues
 * a routine that reports the result on a later frame. A successful load hands out an ad object
 * that holds the network and uses its timers, settings and log for its own show, reward and close.
 * Load and show counters live in the network, so all formats share one failure sequence. Queued
 * steps cannot be cancelled; they keep their object alive and check its flags when they run.
 */
#include "platform/services/test_ad_network.h"

#include <utility>

#include "platform/engine/engine.h"

namespace hatchway {

namespace {

// The function is taken by value because the coroutine frame must own it while suspended; a
// reference could dangle by the time the wait ends.
Routine CallAfter(float seconds, std::function<void()> fn) {
  co_await Seconds{seconds};
  fn();
}

const char* ToString(AdPosition p) { return p == AdPosition::Bottom ? "bottom" : "top"; }

// Full-screen ads of the test network: shown once, then closed or failed.
template <class Base>
class TestFullScreenAd : public Base, public std::enable_shared_from_this<TestFullScreenAd<Base>> {
 public:
  TestFullScreenAd(std::shared_ptr<TestAdNetwork> net, const char* format, std::string placement)
      : net_(std::move(net)), format_(format), placement_(std::move(placement)) {}

  bool CanShowAd() const override { return !shown_ && !destroyed_; }
  // Only sets a flag. Steps already queued still run, find the flag and skip their events.
  void Destroy() override {
    destroyed_ = true;
    Record("destroy");
  }

 protected:
  // onReward is empty for ads without a reward.
  void StartShow(std::function<void()> onReward) {
    // Captured by each queued step, so the ad outlives the caller's last reference until its show
    // is over.
    auto self = this->shared_from_this();
    // This refusal comes before NextShowFails, so it does not use up a number in the show count.
    if (!CanShowAd()) return FailLater("The ad was already shown or destroyed");
    shown_ = true;
    Record("show");
    // shown_ is already set here, so an ad whose show fails is spent as well and a new one must be
    // loaded.
    if (net_->NextShowFails()) return FailLater("Show failed (test ad network)");
    const auto& c = net_->config();
    // Even a zero delay goes through the frame loop, so the opening events arrive after Show has
    // returned.
    net_->After(0, [self] {
      if (self->destroyed_) return;
      self->Record("opened");
      self->onAdFullScreenContentOpened.Invoke();
      self->onAdImpressionRecorded.Invoke();
      self->onAdPaid.Invoke(AdValue{1000, "USD"});
      // As on a phone, the ad's own screen sends the app to the background until it closes.
      self->covering_ = true;
      Engine::Current().SetInBackground(true);
    });
    if (onReward) {
      // The reward and close timers both start at the Show call. With the defaults the reward
      // comes at 3 s and the close at 5 s; with rewardTime 8 and closeTime 5, closed_ is set first
      // and no reward is given.
      net_->After(c.rewardTime, [self, onReward] {
        if (self->closed_ || self->destroyed_) return;
        self->Record("reward");
        onReward();
      });
    }
    net_->After(c.closeTime, [self] {
      if (!self->destroyed_) {
        // Set before the handlers run, so a reward still queued is dropped from here on.
        self->closed_ = true;
        self->Record("closed");
        self->onAdFullScreenContentClosed.Invoke();
      }
      // Its screen goes also when the ad was destroyed while on it.
      if (std::exchange(self->covering_, false)) Engine::Current().SetInBackground(false);
    });
  }

 private:
  void FailLater(std::string message) {
    net_->After(0, [self = this->shared_from_this(), message] {
      self->Record("showFailed", message);
      self->onAdFullScreenContentFailed.Invoke(AdError{message});
    });
  }
  void Record(const char* step, const std::string& message = {}) {
    EventsLog::Fields f{{"kind", "adNetwork"}, {"step", step}, {"format", format_}, {"placement", placement_}};
    if (!message.empty()) f.emplace_back("message", message);
    net_->Record(f);
  }

  std::shared_ptr<TestAdNetwork> net_;
  const char* format_;
  std::string placement_;
  bool shown_ = false;
  bool closed_ = false;
  bool destroyed_ = false;
  bool covering_ = false;  // its screen is up: the app is in the background
};

class TestRewardedAd final : public TestFullScreenAd<RewardedAd> {
 public:
  using TestFullScreenAd::TestFullScreenAd;
  void Show(RewardHandler onReward) override {
    StartShow([onReward] { onReward(Reward{"coins", 1}); });
  }
};

template <class Base>
class TestPlainAd final : public TestFullScreenAd<Base> {
 public:
  using TestFullScreenAd<Base>::TestFullScreenAd;
  // The empty function means no reward timer is queued. The explicit this-> is needed because
  // StartShow belongs to a base that depends on the template parameter.
  void Show() override { this->StartShow({}); }
};

// Maps the interface a caller asks for to the class that simulates it, which lets the single Load
// template build all three full-screen formats.
template <class Ad>
struct TestAdOf;
template <>
struct TestAdOf<RewardedAd> {
  using type = TestRewardedAd;
};
template <>
struct TestAdOf<InterstitialAd> {
  using type = TestPlainAd<InterstitialAd>;
};
template <>
struct TestAdOf<AppOpenAd> {
  using type = TestPlainAd<AppOpenAd>;
};

class TestBannerView final : public BannerView, public std::enable_shared_from_this<TestBannerView> {
 public:
  TestBannerView(std::shared_ptr<TestAdNetwork> net, std::string placement, AdSize size, AdPosition position)
      : net_(std::move(net)), placement_(std::move(placement)), size_(size) {
    // The position is only logged, here and in SetPosition; no banner is drawn or placed.
    Record("bannerCreate", {{"position", ToString(position)}});
  }

  void LoadAd(const AdRequest&) override {
    Record("bannerLoad");
    // The verdict is drawn at the call, not after the delay, so the order of requests decides
    // which one fails.
    const bool fails = net_->NextLoadFails();
    net_->After(net_->config().loadDelay, [self = shared_from_this(), fails] { self->Complete(fails); });
  }
  void SetPosition(AdPosition position) override { Record("bannerMove", {{"position", ToString(position)}}); }
  float GetWidthInPixels() const override { return static_cast<float>(size_.width); }
  float GetHeightInPixels() const override { return static_cast<float>(size_.height); }
  void Destroy() override {
    destroyed_ = true;
    Record("bannerDestroy");
  }

 private:
  void Complete(bool fails) {
    if (destroyed_) return;
    const auto& c = net_->config();
    if (fails) {
      const std::string message = "No fill (test ad network)";
      Record("bannerLoadFailed", {{"message", message}});
      onBannerAdLoadFailed.Invoke(AdError{message});
    } else {
      Record("bannerLoaded");
      onBannerAdLoaded.Invoke();
      // Counted from the moment the load succeeds; 0 turns simulated clicks off.
      if (c.bannerClickTime > 0) net_->After(c.bannerClickTime, [self = shared_from_this()] { self->Click(); });
    }
    // A failed load is refreshed too. Each refresh goes through LoadAd and back to here, so the
    // chain runs until Destroy; with bannerRefreshTime 30 and loadDelay 1, loads start about 31 s
    // apart.
    if (c.bannerRefreshTime > 0) {
      net_->After(c.bannerRefreshTime, [self = shared_from_this()] {
        if (!self->destroyed_) self->LoadAd(AdRequest{});
      });
    }
  }
  void Click() {
    if (destroyed_) return;
    Record("bannerOpened");
    onAdFullScreenContentOpened.Invoke();
    net_->After(net_->config().closeTime, [self = shared_from_this()] {
      if (self->destroyed_) return;
      self->Record("bannerClosed");
      self->onAdFullScreenContentClosed.Invoke();
    });
  }
  void Record(const char* step, EventsLog::Fields extra = {}) {
    EventsLog::Fields f{{"kind", "adNetwork"}, {"step", step}, {"format", "banner"}, {"placement", placement_}};
    f.insert(f.end(), extra.begin(), extra.end());
    net_->Record(f);
  }

  std::shared_ptr<TestAdNetwork> net_;
  std::string placement_;
  AdSize size_;
  bool destroyed_ = false;
};

class TestConsentForm final : public ConsentForm {
 public:
  explicit TestConsentForm(std::shared_ptr<TestAdNetwork> net) : net_(std::move(net)) {}
  void Show(DismissedHandler onDismissed) override {
    net_->Record({{"kind", "adNetwork"}, {"step", "consentFormShown"}});
    // Captures the network and not the form, so the form may be released while it is showing.
    // Consent is updated before onDismissed runs, so the handler already reads Obtained.
    net_->After(net_->config().closeTime, [net = net_, onDismissed] {
      net->ConsentObtained();
      net->Record({{"kind", "adNetwork"}, {"step", "consentFormDismissed"}});
      onDismissed(std::nullopt);
    });
  }

 private:
  std::shared_ptr<TestAdNetwork> net_;
};

}  // namespace

// The consent status is copied out of the settings because dismissing the form changes it, while
// config_ keeps the starting value.
TestAdNetwork::TestAdNetwork(TestAdNetworkConfig config, std::shared_ptr<EventsLog> log)
    : config_(config), log_(std::move(log)), consentStatus_(config.consentStatus) {}

void TestAdNetwork::After(float seconds, std::function<void()> fn) {
  Engine::Current().routines.Start(CallAfter(seconds, std::move(fn)), nullptr);
}

void TestAdNetwork::Record(const EventsLog::Fields& fields) {
  if (log_) log_->Append(fields);
}

// With failEveryNthLoad 3, loads 1 and 2 succeed, 3 fails, 4 and 5 succeed and 6 fails. The test
// against 0 comes first, so a setting of 0 never reaches the modulo and leaves the counter alone.
bool TestAdNetwork::NextLoadFails() { return config_.failEveryNthLoad > 0 && ++loads_ % config_.failEveryNthLoad == 0; }
bool TestAdNetwork::NextShowFails() { return config_.failEveryNthShow > 0 && ++shows_ % config_.failEveryNthShow == 0; }

void TestAdNetwork::Initialize(std::function<void()> onComplete) {
  Record({{"kind", "adNetwork"}, {"step", "initialize"}});
  After(config_.initDelay, [self = shared_from_this(), onComplete] {
    self->Record({{"kind", "adNetwork"}, {"step", "initialized"}});
    onComplete();
  });
}

// Shared path of the three full-screen loads. The callback gets either a null ad with an error or
// an ad with no error, never both.
template <class Ad>
void TestAdNetwork::Load(const char* format, const std::string& adUnitId, AdLoadCallback<Ad> onLoaded) {
  Record({{"kind", "adNetwork"}, {"step", "load"}, {"format", format}, {"placement", adUnitId}});
  const bool fails = NextLoadFails();
  After(config_.loadDelay, [self = shared_from_this(), format, adUnitId, fails, onLoaded] {
    if (fails) {
      const std::string message = "No fill (test ad network)";
      self->Record({{"kind", "adNetwork"}, {"step", "loadFailed"}, {"format", format}, {"placement", adUnitId},
                    {"message", message}});
      onLoaded(nullptr, AdError{message});
      return;
    }
    self->Record({{"kind", "adNetwork"}, {"step", "loaded"}, {"format", format}, {"placement", adUnitId}});
    // The new ad keeps a shared reference to the network, so the network lives at least as long as
    // its ads.
    onLoaded(std::make_shared<typename TestAdOf<Ad>::type>(self, format, adUnitId), std::nullopt);
  });
}

void TestAdNetwork::LoadRewardedAd(const std::string& id, const AdRequest&, AdLoadCallback<RewardedAd> done) {
  Load<RewardedAd>("rewarded", id, std::move(done));
}

void TestAdNetwork::LoadInterstitialAd(const std::string& id, const AdRequest&,
                                       AdLoadCallback<InterstitialAd> done) {
  Load<InterstitialAd>("interstitial", id, std::move(done));
}

void TestAdNetwork::LoadAppOpenAd(const std::string& id, ScreenOrientation, const AdRequest&,
                                  AdLoadCallback<AppOpenAd> done) {
  Load<AppOpenAd>("appOpen", id, std::move(done));
}

// FullWidth is a marker, not a size, and is replaced by the configured width: the defaults give
// 1080 by 168, while a request for 320 gives 320 by 168.
AdSize TestAdNetwork::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
  return {width == AdSize::FullWidth ? config_.bannerWidth : width, config_.bannerHeight};
}

std::shared_ptr<BannerView> TestAdNetwork::CreateBannerView(const std::string& id, AdSize size,
                                                            AdPosition position) {
  // shared_from_this requires the network itself to be owned by a shared_ptr.
  return std::make_shared<TestBannerView>(shared_from_this(), id, size, position);
}

// Reports success after the load delay and leaves the consent status as it was.
void TestAdNetwork::RequestConsentInfoUpdate(ErrorHandler onUpdated) {
  Record({{"kind", "adNetwork"}, {"step", "consentInfoUpdate"}});
  After(config_.loadDelay, [onUpdated] { onUpdated(std::nullopt); });
}

void TestAdNetwork::LoadConsentForm(ConsentFormLoadCallback onLoaded) {
  Record({{"kind", "adNetwork"}, {"step", "consentFormLoad"}});
  After(config_.loadDelay, [self = shared_from_this(), onLoaded] {
    // A missing form is reported through the callback after the same delay as a successful load,
    // so callers have one path to handle.
    if (!self->config_.consentFormAvailable) return onLoaded(nullptr, AdError{"No consent form is available"});
    onLoaded(std::make_shared<TestConsentForm>(self), std::nullopt);
  });
}

}  // namespace hatchway

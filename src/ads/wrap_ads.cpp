/*
 * Publishes the ad managers to script code as static classes whose methods and properties act
 * directly on the managers' static members. The small templates at the top take an event's address
 * as a template argument, which gives each event its own plain function to bind. Scripts reach an
 * event either through the Add and Remove functions of its manager or through an AdEvent object;
 * both change the same listener list.
 */
#include "ads/wrap_ads.h"

#include "ads/ad_count_manager.h"
#include "ads/app_open_ad_manager.h"
#include "ads/banner_ad_manager.h"
#include "ads/interstitial_ad_manager.h"
#include "ads/rewarded_ad_manager.h"
#include "platform/script/bind_enum.h"
#include "platform/script/host_function.h"
#include "platform/script/script_class.h"
#include "platform/script/script_delegate.h"
#include "platform/script/script_domain.h"

namespace hatchway {

namespace {

// Listener lists of an event: script functions added and removed by identity.
template <Event* E>
void AddListener(Action a) {
  *E += std::move(a);
}
template <Event* E>
void RemoveListener(Action a) {
  *E -= a;
}

// What script code holds of a manager's onShowEvent or onCloseEvent: the manager's own event,
// which lives as long as the process.
class AdEvent final : public Object {
 public:
  explicit AdEvent(Event& event) : event(&event) {}
  // A nil listener would fail every later raise of the event, far from the call that added it.
  void AddListener(Action a) {
    // The number is 2 because in a call like event:AddListener(fn) the event itself is argument 1.
    if (!a) throw ScriptError("bad argument #2 (function expected, got nil)");
    *event += std::move(a);
  }
  void RemoveListener(Action a) { *event -= a; }
  // Empties the manager's own list, so listeners added through AddShowListener or by other holders
  // of the event go too.
  void RemoveAllListeners() { event->Clear(); }
  std::size_t listenerCount() const { return event->Count(); }
  Event* event;
};

// Each read makes a new wrapper around the same event. A listener added through one wrapper can
// therefore be removed through another, and any state kept in AdEvent itself would be lost between
// reads.
template <Event* E>
std::shared_ptr<AdEvent> GetEvent() {
  return std::make_shared<AdEvent>(*E);
}

// The event properties get no setter: scripts can change the listeners but not replace the event.
template <Event* Show, Event* Close>
void BindEvents(ScriptClass& c) {
  c.Method("AddShowListener", HostFunction<&AddListener<Show>>)
      .Method("RemoveShowListener", HostFunction<&RemoveListener<Show>>)
      .Method("AddCloseListener", HostFunction<&AddListener<Close>>)
      .Method("RemoveCloseListener", HostFunction<&RemoveListener<Close>>)
      .Property("onShowEvent", StaticCallGetter<&GetEvent<Show>>, nullptr, "AdEvent")
      .Property("onCloseEvent", StaticCallGetter<&GetEvent<Close>>, nullptr, "AdEvent");
}

bool RewardedPlaying() { return RewardedAdManager::isPlaying(); }
// Counts list entries, not ads that are sure to show: Play still asks CanShowAd. The ad on screen
// is not included, as Play takes it out first; with two ready, the count is 1 once a show begins.
std::size_t RewardedReady() { return RewardedAdManager::rewardedAdList.size(); }
std::size_t InterstitialReady() { return InterstitialAdManager::interstitialAdList.size(); }

}  // namespace

void WrapAds(ScriptDomain& domain) {
  ScriptClass::Instance(domain, HostTypes::Register<AdEvent>("AdEvent", &HostTypes::Of<Object>()))
      .Method("AddListener", HostMethod<&AdEvent::AddListener>)
      .Method("RemoveListener", HostMethod<&AdEvent::RemoveListener>)
      .Method("RemoveAllListeners", HostMethod<&AdEvent::RemoveAllListeners>)
      .Property("listenerCount", HostMethod<&AdEvent::listenerCount>);

  // The two enumerations number their outcomes differently: FINISHED is 4 for rewarded ads and 3
  // for interstitials, so a result must be compared with its own type.
  BindEnum<RewardedAdResult>(domain);
  BindEnum<InterstitialAdResult>(domain);

  // Init is not bound for the four ad managers; InitAdManagers starts them from C++ with the ad
  // unit ids.
  auto rewarded = ScriptClass::Static(domain, "RewardedAdManager");
  rewarded.Method("Play", HostFunction<&RewardedAdManager::Play>)
      .Property("isPlaying", StaticCallGetter<&RewardedPlaying>)
      .Property("readyCount", StaticCallGetter<&RewardedReady>);
  BindEvents<&RewardedAdManager::onShowEvent, &RewardedAdManager::onCloseEvent>(rewarded);

  auto interstitial = ScriptClass::Static(domain, "InterstitialAdManager");
  interstitial.Method("Play", HostFunction<&InterstitialAdManager::Play>)
      .Property("readyCount", StaticCallGetter<&InterstitialReady>);
  BindEvents<&InterstitialAdManager::onShowEvent, &InterstitialAdManager::onCloseEvent>(interstitial);

  auto banner = ScriptClass::Static(domain, "BannerAdManager");
  banner.Method("Show", HostFunction<&BannerAdManager::Show>, "atBottom")
      .Method("Close", HostFunction<&BannerAdManager::Close>)
      .Property("isShow", StaticGetter<&BannerAdManager::isShow>)
      .Property("bannerAdWidth", StaticCallGetter<&BannerAdManager::bannerAdWidth>)
      .Property("bannerAdHeight", StaticCallGetter<&BannerAdManager::bannerAdHeight>);
  BindEvents<&BannerAdManager::onShowEvent, &BannerAdManager::onCloseEvent>(banner);

  // preventTimes is writable, so a script can hold back app-open ads itself; it should add to the
  // value, since the full-screen managers count in the same field.
  ScriptClass::Static(domain, "AppOpenAdManager")
      .Method("Show", HostFunction<&AppOpenAdManager::Show>)
      .Property("preventTimes", StaticGetter<&AppOpenAdManager::preventTimes>, StaticSetter<&AppOpenAdManager::preventTimes>);

  BindEnum<ADCountManager::AdType>(domain);
  // The setters write only the fields in memory; addAdCount is the call that stores a count.
  ScriptClass::Static(domain, "ADCountManager")
      .Method("Init", HostFunction<&ADCountManager::Init>)
      .Method("addAdCount", HostFunction<&ADCountManager::addAdCount>)
      .Property("countAdBanner", StaticGetter<&ADCountManager::countAdBanner>,
                StaticSetter<&ADCountManager::countAdBanner>)
      .Property("countAdReward", StaticGetter<&ADCountManager::countAdReward>,
                StaticSetter<&ADCountManager::countAdReward>)
      .Property("countAdInterstitial", StaticGetter<&ADCountManager::countAdInterstitial>,
                StaticSetter<&ADCountManager::countAdInterstitial>)
      .Property("countAdOpen", StaticGetter<&ADCountManager::countAdOpen>,
                StaticSetter<&ADCountManager::countAdOpen>);
}

}  // namespace hatchway

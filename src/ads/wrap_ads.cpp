#include "ads/wrap_ads.h"

#include "ads/ad_count_manager.h"
#include "ads/app_open_ad_manager.h"
#include "ads/banner_ad_manager.h"
#include "ads/interstitial_ad_manager.h"
#include "ads/rewarded_ad_manager.h"
#include "platform/script/host_function.h"
#include "platform/script/script_class.h"
#include "platform/script/script_delegate.h"
#include "platform/script/script_domain.h"

namespace hatchway {

template <>
inline constexpr const char* kScriptEnumName<ADCountManager::AdType> = "ADCountManager.AdType";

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

template <Event* Show, Event* Close>
void BindEvents(ScriptClass& c) {
  c.Method("AddShowListener", HostFunction<&AddListener<Show>>)
      .Method("RemoveShowListener", HostFunction<&RemoveListener<Show>>)
      .Method("AddCloseListener", HostFunction<&AddListener<Close>>)
      .Method("RemoveCloseListener", HostFunction<&RemoveListener<Close>>);
}

template <class Result>
void BindResults(ScriptDomain& domain, const char* name, std::initializer_list<std::pair<const char*, Result>> values) {
  auto c = ScriptClass::Static(domain, name);
  for (const auto& [valueName, value] : values) c.Constant(valueName, static_cast<lua_Integer>(value));
}

bool RewardedPlaying() { return RewardedAdManager::isPlaying(); }
std::size_t RewardedReady() { return RewardedAdManager::rewardedAdList.size(); }
std::size_t InterstitialReady() { return InterstitialAdManager::interstitialAdList.size(); }

}  // namespace

void WrapAds(ScriptDomain& domain) {
  using R = RewardedAdResult;
  BindResults<R>(domain, "RewardedAdResult",
                 {{"NOT_READY", R::NOT_READY}, {"PLAYING", R::PLAYING}, {"ERROR", R::ERROR},
                  {"NOT_FINISHED", R::NOT_FINISHED}, {"FINISHED", R::FINISHED}});
  using I = InterstitialAdResult;
  BindResults<I>(domain, "InterstitialAdResult",
                 {{"NOT_READY", I::NOT_READY}, {"PLAYING", I::PLAYING}, {"ERROR", I::ERROR}, {"FINISHED", I::FINISHED}});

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

  ScriptClass::Static(domain, "AppOpenAdManager")
      .Method("Show", HostFunction<&AppOpenAdManager::Show>)
      .Property("preventTimes", StaticGetter<&AppOpenAdManager::preventTimes>, StaticSetter<&AppOpenAdManager::preventTimes>);

  using T = ADCountManager::AdType;
  BindResults<T>(domain, "ADCountManager.AdType",
                 {{"banner", T::banner}, {"reward", T::reward}, {"interstitial", T::interstitial}, {"open", T::open}});
  ScriptClass::Static(domain, "ADCountManager")
      .Method("Init", HostFunction<&ADCountManager::Init>)
      .Method("addAdCount", HostFunction<&ADCountManager::addAdCount>)
      .Property("countAdBanner", StaticGetter<&ADCountManager::countAdBanner>)
      .Property("countAdReward", StaticGetter<&ADCountManager::countAdReward>)
      .Property("countAdInterstitial", StaticGetter<&ADCountManager::countAdInterstitial>)
      .Property("countAdOpen", StaticGetter<&ADCountManager::countAdOpen>);
}

}  // namespace hatchway

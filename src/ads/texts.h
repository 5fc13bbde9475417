#pragma once
// The ad managers' fixed log texts, named once. Full-screen texts follow the ad's name
// ("RewardedAd" + kOnAdLoaded); the banner's stand alone.
#include <string_view>

namespace hatchway::ads_texts {

inline constexpr std::string_view kOnAdLoaded = " OnAdLoaded";
inline constexpr std::string_view kOnAdFailedToLoad = " OnAdFailedToLoad: ";
inline constexpr std::string_view kFailedToLoad = "failed to load";  // a completion without an error or an ad
inline constexpr std::string_view kOnUserEarnedReward = " OnUserEarnedReward";
inline constexpr std::string_view kOnAdOpening = " OnAdOpening";
inline constexpr std::string_view kOnAdClosed = " OnAdClosed";
inline constexpr std::string_view kOnAdFailedToShow = " OnAdFailedToShow: ";

inline constexpr std::string_view kBannerNotInitialised = "BannerAdManager未执行初始化";
inline constexpr std::string_view kBannerLoaded = "OnAdLoaded event received";
inline constexpr std::string_view kBannerFailedToLoad = "OnAdFailedToLoad: ";
inline constexpr std::string_view kBannerOpened = "OnAdOpened";
inline constexpr std::string_view kBannerClosed = "OnAdClosed";

}  // namespace hatchway::ads_texts

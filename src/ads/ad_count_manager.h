#pragma once
// Counts the ads the player has been shown, one counter per kind, kept in the preferences store,
// and tells the attribution service when rewarded plus interstitial ads pass 14, 20 and 30.
#include <cstdint>

#include "platform/core/enum_values.h"

namespace hatchway {

class ADCountManager {
 public:
  enum class AdType : std::int32_t { banner = 0, reward = 1, interstitial = 2, open = 3 };

  static inline std::int32_t countAdBanner = 0;
  static inline std::int32_t countAdReward = 0;
  static inline std::int32_t countAdInterstitial = 0;
  static inline std::int32_t countAdOpen = 0;

  // Loads the four counters from the preferences store.
  static void Init();
  // Counts one ad of that kind, stores the count and reports a milestone the sum stands at.
  static void addAdCount(AdType type);

  // Back to the state at class initialisation (tests).
  static void Reset();

 private:
  static inline const char* COUNT_AD_BANNER = "COUNT_AD_BANNER";
  static inline const char* COUNT_AD_REWARD = "COUNT_AD_REWARD";
  static inline const char* COUNT_AD_INTERSTITIAL = "COUNT_AD_INTERSTITIAL";
  static inline const char* COUNT_AD_OPEN = "COUNT_AD_OPEN";

  static void loadCountAdData();
  static void saveCountAdBanner();
  static void saveCountAdReward();
  static void saveCountAdInterstitial();
  static void saveCountAdOpen();
};

template <>
inline constexpr const char* kScriptEnumName<ADCountManager::AdType> = "ADCountManager.AdType";
template <>
inline constexpr EnumValue<ADCountManager::AdType> kScriptEnumValues<ADCountManager::AdType>[] = {
    {"banner", ADCountManager::AdType::banner},
    {"reward", ADCountManager::AdType::reward},
    {"interstitial", ADCountManager::AdType::interstitial},
    {"open", ADCountManager::AdType::open}};

}  // namespace hatchway

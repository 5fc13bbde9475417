/*
 * Counts ads by type and keeps the totals in the current engine's prefs. Init reads the stored
 * totals into the fields; addAdCount then raises one field, writes it back and checks the rewarded
 * and interstitial sum for a milestone. Init has to come before the first addAdCount, or a count
 * that starts from zero overwrites the stored one.
 */
#include "ads/ad_count_manager.h"

#include "platform/engine/engine.h"
#include "platform/services/attribution.h"
#include "platform/storage/prefs.h"

namespace hatchway {

namespace {
Prefs& Store() { return Engine::Current().prefs(); }

// The sum of rewarded and interstitial ads at which the attribution events are sent; the first
// is reported as "AD10" although it comes at 14.
const char* MilestoneAt(std::int32_t sum) {
  // Only exact sums match: 9 rewarded and 5 interstitial ads give 14 and a name, while 13 or 15
  // give null, which means nothing to send.
  switch (sum) {
    case 14: return "AD10";
    case 20: return "AD20";
    case 30: return "AD30";
    default: return nullptr;
  }
}
}  // namespace

void ADCountManager::Init() { loadCountAdData(); }

void ADCountManager::loadCountAdData() {
  countAdBanner = Store().GetInt(COUNT_AD_BANNER, 0);
  countAdReward = Store().GetInt(COUNT_AD_REWARD, 0);
  countAdInterstitial = Store().GetInt(COUNT_AD_INTERSTITIAL, 0);
  countAdOpen = Store().GetInt(COUNT_AD_OPEN, 0);
}

void ADCountManager::addAdCount(AdType type) {
  switch (type) {
    case AdType::banner:
      ++countAdBanner;
      saveCountAdBanner();
      break;
    case AdType::reward:
      ++countAdReward;
      saveCountAdReward();
      break;
    case AdType::interstitial:
      ++countAdInterstitial;
      saveCountAdInterstitial();
      break;
    case AdType::open:
      ++countAdOpen;
      saveCountAdOpen();
      break;
  }
  if (const char* milestone = MilestoneAt(countAdReward + countAdInterstitial)) {
    if (auto& attribution = Engine::Current().services.attribution) attribution->TrackEvent(milestone);
  }
}

void ADCountManager::saveCountAdBanner() { Store().SetInt(COUNT_AD_BANNER, countAdBanner); }
void ADCountManager::saveCountAdReward() { Store().SetInt(COUNT_AD_REWARD, countAdReward); }
void ADCountManager::saveCountAdInterstitial() { Store().SetInt(COUNT_AD_INTERSTITIAL, countAdInterstitial); }
void ADCountManager::saveCountAdOpen() { Store().SetInt(COUNT_AD_OPEN, countAdOpen); }

// Clears the fields alone; the stored totals stay, and the next loadCountAdData brings them back.
void ADCountManager::Reset() { countAdBanner = countAdReward = countAdInterstitial = countAdOpen = 0; }

}  // namespace hatchway

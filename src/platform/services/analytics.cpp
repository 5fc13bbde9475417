/*
 * Turns ad actions and ad types into text; the results are string literals, so callers never free
 * them.
 */
#include "platform/services/analytics.h"

namespace hatchway {

const char* ToString(AdAction action) {
  switch (action) {
    case AdAction::Request: return "Request";
    case AdAction::Loaded: return "Loaded";
    case AdAction::Show: return "Show";
    case AdAction::FailedShow: return "FailedShow";
    case AdAction::RewardReceived: return "RewardReceived";
    case AdAction::Clicked: return "Clicked";
  }
  // Reached only by a value outside the enumeration; without a default, compilers can warn about
  // an unhandled enumerator.
  return "?";
}

const char* ToString(AdType type) {
  switch (type) {
    case AdType::RewardedVideo: return "RewardedVideo";
    case AdType::Interstitial: return "Interstitial";
    case AdType::Banner: return "Banner";
    case AdType::OfferWall: return "OfferWall";
  }
  return "?";
}

}  // namespace hatchway

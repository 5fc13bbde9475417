#pragma once
// Starting the ad managers once the advertising service has initialised.
#include <string>

#include "platform/scene/component.h"

namespace hatchway {

struct AdUnitIds {
  std::string rewarded;
  std::string interstitial;
  std::string banner;
  std::string appOpen;
};

// Inits the rewarded, interstitial, banner and app-open managers, in that order, with the
// routine scheduler component and their ad unit ids.
void InitAdManagers(Component* scheduler, const AdUnitIds& ids);

// Every ad manager and the ad counters back to their state at class initialisation (tests).
void ResetAdManagers();

}  // namespace hatchway

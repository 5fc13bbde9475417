#pragma once
// A full-screen ad that grants the player a reward for watching it.
#include <functional>
#include <string>

#include "platform/services/full_screen_ad.h"

namespace hatchway {

struct Reward {
  std::string type;
  double amount = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  using RewardHandler = std::function<void(const Reward&)>;
  // onReward runs once the player has earned the reward; then closed or failed follows.
  virtual void Show(RewardHandler onReward) = 0;
};

}  // namespace hatchway

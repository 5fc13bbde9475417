#pragma once
// The outside services the system talks to, as one engine holds them. Any may be null where a
// test does not need it.
#include <memory>

namespace hatchway {

class Analytics;
class Attribution;
class Social;
class AppServices;
class AdService;
class PurchasingService;

struct Services {
  std::shared_ptr<Analytics> analytics;
  std::shared_ptr<Attribution> attribution;
  std::shared_ptr<Social> social;
  std::shared_ptr<AppServices> appServices;
  std::shared_ptr<AdService> ads;
  std::shared_ptr<PurchasingService> purchasing;
};

}  // namespace hatchway

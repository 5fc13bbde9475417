/*
 * Keeps a shared reference to each banner it hands out, so a test can still inspect the newest one
 * and fire its callbacks after the caller drops its own.
 */
#include "support/scripted_ad_service.h"

namespace hatchway::test {

std::shared_ptr<BannerView> ScriptedAdService::CreateBannerView(const std::string& id, AdSize size,
                                                                AdPosition position) {
  auto banner = std::make_shared<ScriptedBannerView>();
  banner->adUnitId = id;
  banner->size = size;
  banner->position = position;
  banners.push_back(banner);
  return banner;
}

ScriptedBannerView& ScriptedAdService::banner() const {
  if (banners.empty()) throw std::logic_error("no banner was created");
  return *banners.back();
}

}  // namespace hatchway::test

// The download queue's names on the resource manager, and the routine that pumps it.
#include "platform/core/fail.h"
#include "platform/engine/engine.h"
#include "resources/res_manager.h"
#include "services/coroutine_manager.h"

namespace hatchway {

void ResManager::Init() {
  HW_FAIL_REPEATED_INIT(onFrame_, "ResManager");
  onFrame_ = CoroutineManager::AddCoroutine(OnFrame());
  // From now on scene data finds what it names as Load does: in bundle mode in the bundles.
  Engine::Current().sceneAssets.SetFinder([](const std::string& path, AssetKind kind) { return Load(path, kind); });
}

void ResManager::Download(const std::string& url, const std::string& file, ResLoadedHandler handler,
                          std::int32_t timeout) {
  downloadQueue_.Send(url, file, std::move(handler), timeout);
}

void ResManager::DownloadResItem(const ResItemPtr& resItem, ResLoadedHandler handler) {
  HW_FAIL_NULL(resItem, "ResManager.DownloadResItem", "resItem");
  Download(resItem->abUrl, resItem->abFile, std::move(handler), -1);
}

std::string ResManager::PartialPath(const ResItem& item) {
  return GetPersistentPath(std::string(keptFolder) + "/partial/" + item.abFileName);
}

void ResManager::AbortDownloadByResItem(const ResItemPtr& resItem) { downloadQueue_.Abort(resItem); }

Routine ResManager::OnFrame() {
  for (;;) {
    downloadQueue_.Pump();
    co_await NextFrame{};
  }
}

}  // namespace hatchway

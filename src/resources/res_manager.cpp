#include "resources/res_manager.h"

#include "services/coroutine_manager.h"

namespace hatchway {

void ResManager::Reset() {
  if (onFrame_ && CoroutineManager::instance) CoroutineManager::RemoveCoroutine(onFrame_);
  onFrame_ = nullptr;
  downloadQueue_.Clear();
  httpUrl.reset();
  resItemList.clear();
  resDict.clear();
  resourcesPathDict.clear();
  ABresourcesPathDict.clear();
  byName_.clear();
  verified_.Clear();
  streamingFolder_.reset();
  persistentFolder_.reset();
  dataFolder_.reset();
}

}  // namespace hatchway

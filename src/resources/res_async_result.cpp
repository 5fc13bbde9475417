#include "resources/res_async_result.h"

#include "resources/res_manager.h"

namespace hatchway {

ResAsyncResult& ResAsyncResult::UpdateProgress() {
  ResManager::UpdateResAsyncResultProgress(*this);
  return *this;
}

ResAsyncResult& ResAsyncResult::SetObj(ObjectPtr result) {
  obj = std::move(result);
  isLoading = false;
  return UpdateProgress();
}

}  // namespace hatchway

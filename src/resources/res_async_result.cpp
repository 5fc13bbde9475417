/*
 * Leaves the progress figures to ResManager and returns itself for chaining.
 */
#include "resources/res_async_result.h"

#include "resources/res_manager.h"

namespace hatchway {

ResAsyncResult& ResAsyncResult::UpdateProgress() {
  ResManager::UpdateResAsyncResultProgress(*this);
  return *this;
}

}  // namespace hatchway

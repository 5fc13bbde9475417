#pragma once
// Progress and result of one asynchronous load, polled by its caller.
#include <optional>
#include <vector>

#include "platform/core/object.h"
#include "resources/res_item.h"

namespace hatchway {

class ResAsyncResult : public Object {
 public:
  // isLoading is true exactly when a list is given.
  explicit ResAsyncResult(std::optional<std::vector<ResItemPtr>> resItemList)
      : isLoading(resItemList.has_value()), resItemList(std::move(resItemList)) {}

  float bytesLoaded = 0;
  float bytesTotal = 0;
  float progress = 0;
  bool isLoading;
  ObjectPtr obj;
  // The bundles this load fetches; nullopt when it fetched nothing.
  std::optional<std::vector<ResItemPtr>> resItemList;

  // Recomputes the three numbers from the bundles and the download queue. Besides, they move
  // only when the load starts and when it ends.
  ResAsyncResult& UpdateProgress();
  // Stores the result, ends the load and brings the numbers up to date: a load that got all it
  // fetched reads 1.
  ResAsyncResult& SetObj(ObjectPtr result);
};

using ResAsyncResultPtr = std::shared_ptr<ResAsyncResult>;

}  // namespace hatchway

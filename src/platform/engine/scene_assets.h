#pragma once
// Where scene data finds the assets it names (an image's "texture"): the built-in resources,
// until a higher layer puts its own finder in place (the resource manager's, which in bundle
// mode looks in the catalogue's bundles first). The engine layer knows no catalogue.
#include <functional>
#include <string>
#include <utility>

#include "platform/bundle/asset_kind.h"
#include "platform/core/object.h"
#include "platform/engine/resources.h"

namespace hatchway {

class SceneAssets {
 public:
  using Finder = std::function<ObjectPtr(const std::string& path, AssetKind kind)>;

  explicit SceneAssets(const Resources& builtIn) : builtIn_(builtIn) {}
  void SetFinder(Finder finder) { finder_ = std::move(finder); }
  // Null when there is none.
  ObjectPtr Load(const std::string& path, AssetKind kind) const {
    return finder_ ? finder_(path, kind) : builtIn_.LoadAsset(path, kind);
  }

 private:
  const Resources& builtIn_;
  Finder finder_;
};

}  // namespace hatchway

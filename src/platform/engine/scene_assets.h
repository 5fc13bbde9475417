#pragma once
// Where scene data finds the assets it names (an image's "texture"): the built-in resources, by
// the path without its extension, until a higher layer puts its own finder in place (the
// resource manager's, which in bundle mode looks in the catalogue's bundles first). The engine
// layer knows no catalogue.
#include <functional>
#include <string>
#include <string_view>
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
    return finder_ ? finder_(path, kind) : builtIn_.LoadAsset(std::string_view(path).substr(0, path.rfind('.')), kind);
  }

 private:
  const Resources& builtIn_;
  Finder finder_;
};

}  // namespace hatchway

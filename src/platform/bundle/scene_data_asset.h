#pragma once
// A bundle entry holding scene data (JSON): the common part of prefabs and scenes. Turning the
// data into scene objects is the engine's business.
#include <string>

#include <nlohmann/json.hpp>

#include "platform/bundle/asset.h"

namespace hatchway {

class SceneDataAsset : public Asset {
 public:
  // The parsed text, or a discarded value with an error line naming the entry and the fault.
  static nlohmann::json Parse(const std::string& name, const std::string& text);

  const nlohmann::json& data() const { return data_; }

 protected:
  SceneDataAsset(std::string name, nlohmann::json data) : Asset(std::move(name)), data_(std::move(data)) {}
  void ReleaseContent() override { data_ = nullptr; }

 private:
  nlohmann::json data_;
};

}  // namespace hatchway

#pragma once
// A sound source of the scene; the desktop player is silent, so it only holds its settings.
#include <nlohmann/json.hpp>

#include "platform/scene/component.h"

namespace hatchway {

class AudioSource : public Copyable<AudioSource> {
 public:
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;

  void LoadFields(const nlohmann::json& fields) override {
    volume = fields.value("volume", volume);
    loop = fields.value("loop", loop);
    playOnAwake = fields.value("playOnAwake", playOnAwake);
  }
};

}  // namespace hatchway

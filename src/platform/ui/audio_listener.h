#pragma once
// Where the scene's sounds are heard; only its enabled flag matters to a silent player.
#include "platform/scene/component.h"

namespace hatchway {

class AudioListener : public Copyable<AudioListener> {};

}  // namespace hatchway

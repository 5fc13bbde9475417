#pragma once
// The screen edge a banner sits at.
namespace hatchway {

enum class AdPosition { Top, Bottom };

}  // namespace hatchway

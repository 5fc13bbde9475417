#pragma once
// Why a load, a show or a consent step failed, as the advertising service tells it.
#include <string>

namespace hatchway {

struct AdError {
  std::string message;
};

}  // namespace hatchway

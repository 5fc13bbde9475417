#pragma once
// What an ad earned, reported by its paid callback.
#include <cstdint>
#include <string>

namespace hatchway {

struct AdValue {
  std::int64_t valueMicros = 0;
  std::string currencyCode;
};

}  // namespace hatchway

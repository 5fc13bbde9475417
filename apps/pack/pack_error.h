#pragma once
// A refusal of hatchway-pack: bad input or a failed write, with a message for the person packing.
#include <stdexcept>

namespace hatchway {

class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace hatchway

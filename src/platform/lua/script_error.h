#pragma once
// A failure of script work seen from C++: a bad argument to a binding, a module that does not
// load, an error raised by game code (with its Lua traceback).
#include <stdexcept>
#include <string>

namespace hatchway {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace hatchway

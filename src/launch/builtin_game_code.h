#pragma once
// Game code compiled into the app itself, found by type and method name when no content server
// is listed and no code module is downloaded.
#include <functional>
#include <string>

namespace hatchway {

class BuiltinGameCode {
 public:
  using Method = std::function<void()>;
  // A static method without arguments; registering a name again replaces it.
  static void Register(const std::string& type, const std::string& method, Method fn);
  static const Method* Find(const std::string& type, const std::string& method);
  static void Clear();  // tests
};

}  // namespace hatchway

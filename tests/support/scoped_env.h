#pragma once
// Sets or unsets environment variables for one test and puts the old values back at the end.
#include <map>
#include <optional>
#include <string>

namespace hatchway::test {

class ScopedEnv {
 public:
  ScopedEnv() = default;
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  // nullopt unsets the variable.
  void Set(const std::string& name, const std::optional<std::string>& value);

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

}  // namespace hatchway::test

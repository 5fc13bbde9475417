/*
 * Saves a variable's value when it is first touched and writes it back on destruction.
 */
#include "support/scoped_env.h"

#include <cstdlib>

namespace hatchway::test {
namespace {

void Put(const std::string& name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name.c_str());
  }
}

}  // namespace

void ScopedEnv::Set(const std::string& name, const std::optional<std::string>& value) {
  // With A=1, setting 2 and then 3 saves only the 1; a saved nullopt makes the destructor unset
  // the variable.
  if (!saved_.contains(name)) {
    const char* old = std::getenv(name.c_str());
    saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
  }
  Put(name, value);
}

ScopedEnv::~ScopedEnv() {
  for (const auto& [name, value] : saved_) Put(name, value);
}

}  // namespace hatchway::test

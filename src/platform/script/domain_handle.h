#pragma once
// A domain as held by host objects that may outlive it (components, adapters handed to the
// services): it reads as null once the domain is closed, also when a new domain has taken its
// place.
#include <memory>

namespace hatchway {

class ScriptDomain;
struct ScriptCore;

class DomainHandle {
 public:
  DomainHandle() = default;
  explicit DomainHandle(const ScriptDomain& domain);
  // The domain, or null once it is closed.
  ScriptDomain* get() const;
  explicit operator bool() const { return get() != nullptr; }

 private:
  std::weak_ptr<ScriptCore> core_;
};

}  // namespace hatchway

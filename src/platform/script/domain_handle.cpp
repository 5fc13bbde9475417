#include "platform/script/domain_handle.h"

#include "platform/script/script_domain.h"

namespace hatchway {

DomainHandle::DomainHandle(const ScriptDomain& domain) : core_(domain.core()) {}

// Only the domain holds its core for longer than a call: the core outlives the domain only while
// the domain's own members are destroyed, when nothing asks.
ScriptDomain* DomainHandle::get() const {
  auto core = core_.lock();
  return core ? &ScriptDomain::From(core->L) : nullptr;
}

}  // namespace hatchway

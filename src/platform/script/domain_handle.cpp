#include "platform/script/domain_handle.h"

#include "platform/script/script_domain.h"

namespace hatchway {

DomainHandle::DomainHandle(const ScriptDomain& domain) : core_(domain.core()) {}

ScriptDomain* DomainHandle::get() const {
  auto core = core_.lock();
  return core ? ScriptDomain::Find(core->L) : nullptr;
}

}  // namespace hatchway

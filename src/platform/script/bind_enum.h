#pragma once
// An enumeration's values as constants of its global table (`ConsentStatus.Obtained`), made
// from the names given beside it (platform/core/enum_values.h).
#include <lua.hpp>

#include "platform/core/enum_values.h"
#include "platform/script/script_class.h"

namespace hatchway {

template <class E>
void BindEnum(ScriptDomain& domain) {
  static_assert(kScriptEnumName<E> != nullptr && kHasEnumValues<E>, "give the enumeration its names");
  auto c = ScriptClass::Static(domain, kScriptEnumName<E>);
  for (const EnumValue<E>& v : kScriptEnumValues<E>) c.Constant(v.name, static_cast<lua_Integer>(v.value));
}

}  // namespace hatchway

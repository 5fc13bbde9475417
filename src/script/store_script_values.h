#pragma once
// How the purchasing service's values cross into script.
#include <memory>

#include "platform/script/script_value.h"
#include "platform/services/store_listener_interface.h"

namespace hatchway {

// Named, so a callback taking one has the shape "Action<Product>".
template <>
struct ScriptValue<ProductPtr> {
  static constexpr const char* name = "Product";
  static void Push(lua_State* L, const ProductPtr& v) { PushObject(L, v); }
  static ProductPtr Check(lua_State* L, int idx) { return ToShared<Product>(L, idx); }
};

// Stores implement the controller in classes of their own: script sees the controller.
template <>
struct ScriptValue<std::shared_ptr<StoreController>> {
  static constexpr const char* name = "StoreController";
  static void Push(lua_State* L, const std::shared_ptr<StoreController>& v) {
    PushObjectAs(L, v, HostTypes::Of<StoreController>());
  }
  static std::shared_ptr<StoreController> Check(lua_State* L, int idx) { return ToShared<StoreController>(L, idx); }
};

}  // namespace hatchway

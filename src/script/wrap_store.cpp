/*
 * Binds the purchasing service to script: the static class Purchasing, the enumerations, and the
 * host types whose objects script receives. Initialize reads a Lua list into product definitions
 * and passes them, with the listener's counterpart, to the service. From then on script works on
 * the controller and its products through small free functions that forward to them. Calls on
 * Purchasing look the service up through Store, which turns a missing one into a script error.
 * WrapStore does the registering, base types before the types derived from them.
 */
#include "script/wrap_store.h"

#include <utility>

#include "platform/engine/engine.h"
#include "platform/script/bind_enum.h"
#include "platform/script/host_function.h"
#include "platform/script/script_class.h"
#include "platform/script/script_delegate.h"
#include "platform/script/script_domain.h"
#include "platform/services/purchasing_service.h"
#include "script/store_listener_adapter.h"
#include "script/store_script_values.h"

namespace hatchway {

namespace {

// Looks the service up anew on each call, so nothing here keeps a reference between script calls.
// The name passed in opens the error text, as in "Purchasing.Initialize: no purchasing service".
PurchasingService& Store(const char* call) {
  if (!Engine::Current().services.purchasing) throw ScriptError(std::string(call) + ": no purchasing service");
  return *Engine::Current().services.purchasing;
}

// Entry n of the product list, at idx: an id (a consumable), or {id = "no_ads", type = ProductType.NonConsumable}.
// Raw reads: a metamethod that raised here would unwind past the caller's vector of products.
ProductDefinition Definition(lua_State* L, int idx, lua_Integer n) {
  // lua_type tells strings from numbers, so a bare 5 in the list is refused below instead of being
  // converted to the id "5".
  if (lua_type(L, idx) == LUA_TSTRING) return {Check<std::string>(L, idx), ProductType::Consumable};
  const std::string where = "Purchasing.Initialize: product " + std::to_string(n);
  if (lua_type(L, idx) != LUA_TTABLE) throw ScriptError(where + " is neither an id nor {id = ..., type = ...}");
  lua_pushliteral(L, "id");
  // idx has to be an absolute stack index, since the pushes here would shift a relative one. After
  // both lookups the id is at -2 and the type at -1.
  const bool hasId = lua_rawget(L, idx) == LUA_TSTRING;
  lua_pushliteral(L, "type");
  const int type = lua_rawget(L, idx);
  if (!hasId) throw ScriptError(where + " has no id");
  ProductDefinition d{lua_tostring(L, -2), ProductType::Consumable};
  if (type != LUA_TNIL) {
    // A missing type stays Consumable. A present one must be a Lua integer, so 1.0 and "1" are
    // refused. The range check relies on Subscription being the highest enumerator and on there
    // being no gaps below it.
    if (!lua_isinteger(L, -1) || lua_tointeger(L, -1) < 0 || lua_tointeger(L, -1) > static_cast<lua_Integer>(ProductType::Subscription))
      throw ScriptError(where + ": type must be ProductType.Consumable, NonConsumable or Subscription");
    d.type = static_cast<ProductType>(lua_tointeger(L, -1));
  }
  // Drops id and type, so the entry is on top again, where the loop in Initialize expects it for
  // its own pop.
  lua_pop(L, 2);
  return d;
}

// Purchasing.Initialize(listener, {"coins", ...}): the service holds the listener's Adapter.
int Initialize(lua_State* L) {
  PurchasingService& store = Store("Purchasing.Initialize");
  if (lua_type(L, 2) != LUA_TTABLE) ThrowBadArgument(L, 2, "list of products");
  std::vector<ProductDefinition> products;
  // The list ends at its first nil: {"coins", nil, "gems"} yields only "coins". An empty table
  // gives an empty product list, which is passed on as it is.
  for (lua_Integer i = 1; lua_rawgeti(L, 2, i) != LUA_TNIL; ++i) {
    products.push_back(Definition(L, lua_gettop(L), i));
    lua_pop(L, 1);
  }
  // The nil that ended the loop is still on the stack.
  lua_pop(L, 1);
  // The cast gives null for a counterpart of another type, so such an object becomes an argument
  // error and never reaches the service.
  auto listener = std::dynamic_pointer_cast<StoreListener>(CounterpartOf(L, 1));
  if (!listener) ThrowBadArgument(L, 1, "script object deriving from StoreListener");
  store.Initialize(std::move(listener), std::move(products));
  return 0;
}

// Purchasing.RestorePurchases(fn [, done]): script hears each answer of the store in the frame
// after it, never inside this call.
void RestorePurchases(Delegate<void(ProductPtr)> onProduct, OptionalCallback<void(bool)> onDone) {
  // The callbacks capture the engine by reference, so it has to outlive any answer the store still
  // owes. The delegates are captured by value, as this call's parameters are gone by then.
  Engine& engine = Engine::Current();
  Store("Purchasing.RestorePurchases")
      .RestorePurchases([&engine, onProduct](ProductPtr p) { engine.PostToMain([onProduct, p] { onProduct(p); }); },
                        [&engine, onDone](bool ok) {
                          // done is optional, so it is tested before anything is queued.
                          if (onDone) engine.PostToMain([onDone, ok] { onDone(ok); });
                        });
}

// The id and type sit one level down, in definition, out of reach of the plain member pointers the
// other Product properties use.
const std::string& ProductId(Product& p) { return p.definition.id; }
ProductType Type(Product& p) { return p.definition.type; }
ProductPtr WithID(StoreController& c, std::string id) { return c.WithID(id); }
void Purchase(StoreController& c, std::string id) { c.InitiatePurchase(id); }
void Confirm(StoreController& c, ProductPtr p) { c.ConfirmPendingPurchase(p); }

// Builds a new table on each call, so script may reorder or clear it without touching the
// controller's list. Element 0 goes to Lua index 1.
int Products(lua_State* L) {
  const auto& all = CheckHost<StoreController>(L, 1).products();
  lua_createtable(L, static_cast<int>(all.size()), 0);
  for (std::size_t i = 0; i < all.size(); ++i) {
    PushObject(L, all[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return 1;
}

}  // namespace

void WrapStore(ScriptDomain& domain) {
  BindEnum<InitializationFailureReason>(domain);
  BindEnum<PurchaseFailureReason>(domain);
  BindEnum<PurchaseProcessingResult>(domain);
  BindEnum<ProductType>(domain);

  // Object is the base of the types registered directly below, and StoreListener has to come
  // before the Adapter, which names it as its base.
  const HostType& object = HostTypes::Of<Object>();
  HostTypes::Register<StoreListener>(StoreListenerAdapter::kBaseType, &object);
  HostTypes::Register<StoreListenerAdapter::Adapter>("StoreListenerAdapter.Adapter", &HostTypes::Of<StoreListener>());
  HostTypes::Register<ExtensionProvider>("ExtensionProvider", &object);
  // Script values of any concrete store controller are pushed as this registered type, so these
  // are the methods script finds on them.
  ScriptClass::Instance(domain, HostTypes::Register<StoreController>("StoreController", &object))
      .Method("products", Bound<Products>, "(): Product[]")
      .Method("WithID", HostFunction<&WithID>, "id")
      .Method("InitiatePurchase", HostFunction<&Purchase>, "id")
      .Method("ConfirmPendingPurchase", HostFunction<&Confirm>, "product");
  ScriptClass::Instance(domain, HostTypes::Register<Product>("Product", &object))
      .Property("id", HostFunction<&ProductId>)
      .Property("type", HostFunction<&Type>)
      .Property("priceString", HostGetter<&Product::priceString>)
      .Property("availableToPurchase", HostGetter<&Product::availableToPurchase>)
      .Property("transactionID", HostGetter<&Product::transactionID>)
      .Property("receipt", HostGetter<&Product::receipt>);
  ScriptClass::Instance(domain, HostTypes::Register<PurchaseFailureDescription>("PurchaseFailureDescription", &object))
      .Property("productId", HostGetter<&PurchaseFailureDescription::productId>)
      .Property("reason", HostGetter<&PurchaseFailureDescription::reason>)
      .Property("message", HostGetter<&PurchaseFailureDescription::message>);
  ScriptClass::Instance(domain, HostTypes::Register<PurchaseEventArgs>("PurchaseEventArgs", &object))
      .Property("purchasedProduct", HostGetter<&PurchaseEventArgs::purchasedProduct>);
  // Initialize reads the raw Lua stack, so its signature is spelled out; RestorePurchases takes
  // typed parameters and needs only their names.
  ScriptClass::Static(domain, "Purchasing")
      .Method("Initialize", Bound<Initialize>, "(listener: StoreListener, products: (string|table)[])")
      .Method("RestorePurchases", HostFunction<&RestorePurchases>, "fn, done");
}

}  // namespace hatchway

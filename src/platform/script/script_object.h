#pragma once
// Script types and their objects. A script type is a class table of the module; an object of it
// is a table whose metatable is that class (with __index = the class). A script type derives
// from another by the usual `setmetatable(Derived, {__index = Base})`, and from a host base type
// (a cross-binding adaptor's base) by deriving from the global class table of that name:
//
//   Shop = setmetatable({}, {__index = StoreListener})
//
// A script object that crosses into host code is seen there as its host-side counterpart, made
// once per object by the adaptor of its host base type and kept beside the object.
#include <memory>
#include <string>

#include <lua.hpp>

#include "platform/core/object.h"
#include "platform/script/script_ref.h"
#include "platform/script/script_value.h"

namespace hatchway {

class CrossBindingAdaptor;

class ScriptObject {
 public:
  // Holds the table at idx.
  ScriptObject(lua_State* L, int idx) : ref_(L, idx) {}
  // Pushes the table onto the domain's main stack and returns it; null once the domain has gone.
  lua_State* Push() const { return ref_.Push(); }
  // Pushes the object's method of that name, looked up through its class chain without running
  // any script code, and returns the stack it is on; null and nothing pushed when the domain has
  // gone or there is no such function.
  lua_State* PushMethod(const char* name) const;
  // The name of the object's script type (see ScriptTypeName).
  std::string typeName() const;

 private:
  ScriptRef ref_;
};

// Makes an object of the class table at classIdx without running its constructor (its fields
// read the class's defaults) and pushes it. Throws ScriptError when the value is no table.
void NewScriptObject(lua_State* L, int classIdx);
// Whether the value at idx is an object whose script type is exactly the class at classIdx.
bool IsScriptObjectOf(lua_State* L, int idx, int classIdx);
// Whether the value at idx is a script type: a table that is not a host base class table.
bool IsScriptType(lua_State* L, int idx);
// The class's "__name" when it has one, otherwise the global path that names it ("Game.Shop"),
// otherwise "(unnamed script type)".
std::string ScriptTypeName(lua_State* L, int classIdx);

// Makes the global class table of a host base type script types may derive from (at domain set-up).
void DeclareHostBase(lua_State* L, const CrossBindingAdaptor& adaptor);
// The adaptor of the host base type the script object at idx derives from, or null.
const CrossBindingAdaptor* FindHostBase(lua_State* L, int idx);

// Pushes the host-side counterpart (a host reference) of the script object at idx; nil when none.
void PushHostCounterpart(lua_State* L, int idx);
// Sets it to the host reference at the top, which is popped.
void SetHostCounterpart(lua_State* L, int idx);
// The counterpart of the script object at idx, made by the adaptor of its host base type on
// first use; for a host reference the object it refers to; null for nil. Throws ScriptError for
// a value of neither kind, or a script object whose type derives from no host base type.
ObjectPtr CounterpartOf(lua_State* L, int idx);

// Script objects passed to and from host callbacks as they are (comparisons of script objects).
template <>
struct ScriptValue<std::shared_ptr<ScriptObject>> {
  static constexpr const char* name = "ScriptObject";
  static constexpr const char* luaType = "table";
  static void Push(lua_State* L, const std::shared_ptr<ScriptObject>& v);
  static std::shared_ptr<ScriptObject> Check(lua_State* L, int idx);  // a table; nil gives null
};

// What a host-side counterpart made by an adaptor implements: it gives back its script object.
class AdaptorObject {
 public:
  virtual ~AdaptorObject() = default;
  virtual const std::shared_ptr<ScriptObject>& scriptObject() const = 0;
};

}  // namespace hatchway

#pragma once
// The routine adaptor: a Lua function run as a coroutine that the frame loop resumes like any
// routine, so CoroutineManager starts and stops it. What the coroutine yields is what it waits
// for, as a C++ routine's co_await:
//
//   coroutine.yield()            the next frame
//   coroutine.yield(1.5)         1.5 seconds of frame time
//   coroutine.yield(function() return done end)   until the function returns true (each frame)
//   coroutine.yield(fn, 5)       the same, for at most 5 unscaled seconds; the yield returns
//                                whether fn held
//   coroutine.yield(handle)      until that started routine has ended
//
// An error ends the routine and is logged with its traceback.
#include <lua.hpp>

#include "platform/engine/routine.h"
#include "platform/script/script_domain.h"
#include "platform/script/script_value.h"

namespace hatchway {

class RoutineAdaptor final : public CrossBindingAdaptor {
 public:
  static constexpr const char* kBaseType = "Routine";
  const char* baseType() const override { return kBaseType; }
};

// The function at idx as a routine, not started yet. Throws ScriptError for another value, or
// when the domain has no routine adaptor.
Routine ToRoutine(lua_State* L, int idx);

template <>
struct ScriptValue<Routine> {
  static constexpr const char* name = "routine";
  static constexpr const char* luaType = "fun()";
  static Routine Check(lua_State* L, int idx) { return ToRoutine(L, idx); }
};

// A started routine, as script code holds it to stop it or wait for it.
template <>
struct ScriptValue<RoutineHandle> {
  static constexpr const char* name = "Coroutine";
  static void Push(lua_State* L, const RoutineHandle& h);
  static RoutineHandle Check(lua_State* L, int idx);  // nil gives a null handle
};

}  // namespace hatchway

#include "platform/script/script_routine.h"

#include <memory>
#include <optional>
#include <utility>

#include "platform/script/call_budget.h"
#include "platform/script/error_text.h"
#include "platform/script/lua_boundary.h"
#include "platform/script/script_delegate.h"
#include "platform/script/script_ref.h"

namespace hatchway {

namespace {

// The static registers the type once; type checks then compare against this one address.
const HostType& HandleType() {
  static const HostType& type = HostTypes::Register<Box<RoutineHandle>>("Coroutine", &HostTypes::Of<Object>());
  return type;
}

// A default Wait is Done, so every early "return {}" below ends the routine.
struct Wait {
  enum class Kind { Done, Frame, Seconds, Until, Routine };
  Kind kind = Kind::Done;
  float seconds = 0;  // also the time-out of Until; negative: none
  std::shared_ptr<ScriptRef> pred;
  RoutineHandle other;
};

void ReportCoroutineError(lua_State* L, lua_State* co) {
  // Rendered on the main state: a coroutine that failed runs nothing more, not even __tostring.
  lua_xmove(co, L, 1);
  PushErrorText(L, -1);
  luaL_traceback(L, co, lua_tostring(L, -1), 0);
  lua_replace(L, -3);
  lua_pop(L, 1);
  detail::ReportScriptError(L);
  lua_settop(co, 0);
}

// Reads what the coroutine yielded (nres values on its stack) and pops it.
Wait ReadYield(lua_State* L, lua_State* co, int nres) {
  Wait wait;
  wait.kind = Wait::Kind::Frame;
  if (nres > 0) {
    // Index of the first yielded value: with 2 values on a stack of 2, 2 - 2 + 1 = 1.
    const int at = lua_gettop(co) - nres + 1;
    switch (lua_type(co, at)) {
      case LUA_TNIL: break;
      case LUA_TNUMBER:
        wait.kind = Wait::Kind::Seconds;
        wait.seconds = static_cast<float>(lua_tonumber(co, at));
        break;
      case LUA_TFUNCTION:
        wait.kind = Wait::Kind::Until;
        wait.pred = std::make_shared<ScriptRef>(co, at);
        wait.seconds = nres > 1 && lua_type(co, at + 1) == LUA_TNUMBER ? static_cast<float>(lua_tonumber(co, at + 1)) : -1;
        break;
      default: {
        HostRef* ref = ToHostRef(co, at);
        if (ref && ref->type == &HandleType()) {
          wait.kind = Wait::Kind::Routine;
          wait.other = static_cast<Box<RoutineHandle>*>(static_cast<Object*>(ref->ptr))->value;
          break;
        }
        // Pushed on top of co because ReportCoroutineError takes its message from there.
        lua_pushfstring(co, "a routine yielded a %s: yield nothing, seconds, a function or a started routine",
                        luaL_typename(co, at));
        ReportCoroutineError(L, co);
        return {};
      }
    }
  }
  lua_pop(co, nres);
  return wait;
}

// Resumes the coroutine; after an Until, the yield returns whether the condition held.
Wait Resume(const ScriptRef& thread, std::optional<bool> held) {
  lua_State* L = thread.Push();
  if (!L) return {};
  lua_State* co = lua_tothread(L, -1);
  lua_pop(L, 1);
  if (held) lua_pushboolean(co, *held);
  int nres = 0;
  int status = LUA_ERRRUN;
  if (ScriptCall::TooDeep()) {
    lua_pushliteral(co, "C stack overflow");
  } else {
    // From the thread that runs now, so that Lua's count of nested C calls goes on in this one.
    ScriptCall call(co);
    status = lua_resume(co, call.caller() ? call.caller() : L, held ? 1 : 0, &nres);
  }
  if (status == LUA_OK) return {};
  if (status != LUA_YIELD) {
    ReportCoroutineError(L, co);
    return {};
  }
  return ReadYield(L, co, nres);
}

// A predicate that fails is logged and ends the wait, so it is not retried every frame.
bool Holds(const ScriptRef& pred) {
  lua_State* L = pred.Push();
  // With the domain gone the wait counts as held; the next Resume then returns Done.
  if (!L) return true;
  if (!ProtectedCall(L, 0, 1)) {
    detail::ReportScriptError(L);
    return true;
  }
  const bool holds = lua_toboolean(L, -1);
  lua_pop(L, 1);
  return holds;
}

Routine RunCoroutine(std::shared_ptr<ScriptRef> thread) {
  std::optional<bool> held;
  for (;;) {
    // The exchange clears held, so an Until's answer reaches only the resume right after it and a
    // later plain yield returns nothing.
    Wait wait = Resume(*thread, std::exchange(held, std::nullopt));
    switch (wait.kind) {
      case Wait::Kind::Done: co_return;
      case Wait::Kind::Frame: co_await NextFrame{}; break;
      case Wait::Kind::Seconds: co_await Seconds{wait.seconds}; break;
      case Wait::Kind::Until: {
        // A ScriptRef can't be copied, so the closure shares it by pointer.
        auto pred = wait.pred;
        held = co_await Until{[pred] { return Holds(*pred); }, wait.seconds};
        break;
      }
      case Wait::Kind::Routine: co_await wait.other; break;
    }
  }
}

}  // namespace

Routine ToRoutine(lua_State* L, int idx) {
  if (!ScriptDomain::From(L).FindCrossBindingAdaptor(RoutineAdaptor::kBaseType)) {
    throw ScriptError("no cross-binding adaptor registered for Routine");
  }
  if (lua_type(L, idx) != LUA_TFUNCTION) ThrowBadArgument(L, idx, "function");
  lua_State* co = lua_newthread(L);
  lua_pushvalue(L, idx);
  // lua_resume expects the function on the coroutine's own stack.
  lua_xmove(L, co, 1);
  // Taken before the pop: without a reference the collector could free the thread between resumes.
  auto thread = std::make_shared<ScriptRef>(L, -1);
  lua_pop(L, 1);
  return RunCoroutine(std::move(thread));
}

void ScriptValue<RoutineHandle>::Push(lua_State* L, const RoutineHandle& h) {
  if (!h) {
    lua_pushnil(L);
    return;
  }
  // Called for its effect: the box type is registered before a box is pushed.
  HandleType();
  PushObject(L, MakeBox(h));
}

RoutineHandle ScriptValue<RoutineHandle>::Check(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return nullptr;
  HostRef* ref = ToHostRef(L, idx);
  if (!ref || ref->type != &HandleType()) ThrowBadArgument(L, idx, name);
  return static_cast<Box<RoutineHandle>*>(static_cast<Object*>(ref->ptr))->value;
}

}  // namespace hatchway

#pragma once
// Every call from the host into game code (a module's body, a method, a callback, a routine's
// step) runs under a time budget, as a phone's system ends an app whose main thread stalls for
// about 5 s. Past it, or once the run is asked to stop, the call is ended with a Lua error and an
// error line. Calls made inside one share its budget, and they nest no deeper than Lua's own
// bound on C calls.
#include <lua.hpp>

namespace hatchway {

inline constexpr double kDefaultCallBudget = 5;
inline constexpr double kMaxCallBudget = 86400;
// Seconds, above 0 and at most kMaxCallBudget; throws std::invalid_argument otherwise.
void SetCallBudget(double seconds);
double CallBudget();

// Arms the checks on a new state; threads made from it later inherit them.
void WatchScriptCalls(lua_State* L);

// One call into game code running on thread `running`, for its scope. Make none while
// TooDeep(): the call is then refused with "C stack overflow".
class ScriptCall {
 public:
  explicit ScriptCall(lua_State* running);
  ~ScriptCall();
  ScriptCall(const ScriptCall&) = delete;
  ScriptCall& operator=(const ScriptCall&) = delete;

  static bool TooDeep();
  // The thread that ran game code when this call began, or null when it came from the frame loop.
  lua_State* caller() const { return caller_; }

 private:
  lua_State* caller_;
};

}  // namespace hatchway

#include "platform/script/call_budget.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/core/log.h"
#include "platform/core/stop_request.h"

namespace hatchway {

namespace {

using Clock = std::chrono::steady_clock;

// Instructions between two looks at the clock: a few microseconds of game code.
constexpr int kCheckEvery = 10000;
// Lua's own bound on nested C calls (LUAI_MAXCCALLS); each call from the host costs C stack.
constexpr int kMaxDepth = 200;

// Main thread only.
struct Calls {
  double budget = kDefaultCallBudget;
  int depth = 0;
  Clock::time_point deadline;
  bool cut = false;  // the outermost call is being ended
  lua_State* running = nullptr;
} calls;

void LogCut(bool stopping) {
  if (stopping) return Log::Error("the run is stopping: a call into game code was ended");
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", calls.budget);
  Log::Error(std::string("a call into game code ran past its time budget of ") + seconds + " s and was ended");
}

void Check(lua_State* L, lua_Debug*) {
  const bool stopping = calls.depth > 0 && StopRequested();
  if (calls.depth == 0 || (!calls.cut && !stopping && Clock::now() < calls.deadline)) {
    if (lua_gethookcount(L) != kCheckEvery) lua_sethook(L, Check, LUA_MASKCOUNT, kCheckEvery);
    return;
  }
  if (!calls.cut) {
    calls.cut = true;
    LogCut(stopping);
  }
  // From here on every instruction of this thread raises, so that a pcall in the game code
  // cannot hold the call.
  lua_sethook(L, Check, LUA_MASKCOUNT, 1);
  if (stopping) {
    luaL_error(L, "game code ended: the run is stopping");
  } else {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", calls.budget);
    luaL_error(L, "game code ran past its time budget of %s s", seconds);
  }
}

}  // namespace

void SetCallBudget(double seconds) {
  if (!(seconds > 0 && seconds <= kMaxCallBudget)) {
    throw std::invalid_argument("the time budget of a call into game code must be above 0 and at most " +
                                std::to_string(static_cast<int>(kMaxCallBudget)) + " seconds");
  }
  calls.budget = seconds;
}

double CallBudget() { return calls.budget; }

void WatchScriptCalls(lua_State* L) { lua_sethook(L, Check, LUA_MASKCOUNT, kCheckEvery); }

ScriptCall::ScriptCall(lua_State* running) : caller_(calls.running) {
  if (calls.depth++ == 0) {
    calls.deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(calls.budget));
    calls.cut = false;
  }
  calls.running = running;
}

ScriptCall::~ScriptCall() {
  calls.running = caller_;
  if (--calls.depth == 0) calls.cut = false;
}

bool ScriptCall::TooDeep() { return calls.depth >= kMaxDepth; }

}  // namespace hatchway

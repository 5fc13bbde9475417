// The script host's costs. A Lua call into a host binding beside a raw Lua C function that does
// the same work in the same run, aim within 1.5x: a function with a string argument beside a raw
// function; a static property and a property of a host object beside a raw __index function (a
// property read is a metamethod call whoever serves it; the plain raw call is there too). And the
// start-up of a 1 MB game code module from its signed bundle (open, check the signature, compile,
// bind, run). And plain Lua work in the game's state (its calls watched, its memory counted)
// beside a bare state.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/script/host_ref.h"
#include "platform/script/script_domain.h"
#include "resources/res_manager.h"
#include "script/script_runtime_manager.h"
#include "services/time_manager.h"
#include "support/script_host.h"

namespace hatchway {
namespace {

int RawTimestamp(lua_State* L) {
  lua_pushinteger(L, TimeManager::timestamp());
  return 1;
}

// A property read costs a metamethod call whatever serves it: the raw form of that is an __index
// C function that knows the one key.
int RawTimestampIndex(lua_State* L) {
  if (std::strcmp(lua_tostring(L, 2), "timestamp") != 0) return 0;
  return RawTimestamp(L);
}

// A host object as a plain binding would give it: a userdata holding the pointer.
constexpr const char* kRawTransform = "raw Transform";

int RawTransformIndex(lua_State* L) {
  auto* transform = *static_cast<Transform**>(luaL_checkudata(L, 1, kRawTransform));
  if (std::strcmp(lua_tostring(L, 2), "childCount") != 0) return 0;
  lua_pushinteger(L, transform->childCount());
  return 1;
}

void PushRawTransform(lua_State* L, Transform* transform) {
  *static_cast<Transform**>(lua_newuserdatauv(L, sizeof transform, 0)) = transform;
  if (luaL_newmetatable(L, kRawTransform)) {
    lua_pushcfunction(L, RawTransformIndex);
    lua_setfield(L, -2, "__index");
  }
  lua_setmetatable(L, -2);
}

int RawGetResItem(lua_State* L) {
  size_t size = 0;
  const char* path = lua_tolstring(L, 1, &size);
  PushObject(L, ResManager::GetResItem(std::string(path, size)));
  return 1;
}

// Runs the loop body `iterations` times inside Lua per benchmark iteration.
void RunLoop(benchmark::State& state, const std::string& body) {
  test::ScriptHost host;
  host.Start("MainManager = {}\nfunction MainManager.Init() end\n");
  lua_State* L = host.L();
  lua_register(L, "raw_timestamp", RawTimestamp);
  lua_register(L, "raw_GetResItem", RawGetResItem);
  lua_newtable(L);
  lua_newtable(L);
  lua_pushcfunction(L, RawTimestampIndex);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
  lua_setglobal(L, "RawTime");
  Transform* transform = SceneObject::Create("Panel")->transform();
  PushComponent(L, transform);
  lua_setglobal(L, "panel");
  PushRawTransform(L, transform);
  lua_setglobal(L, "rawPanel");
  const int iterations = 1000;
  const std::string code = "return function() local r for i = 1, " + std::to_string(iterations) + " do r = " + body +
                           " end return r end";
  if (luaL_dostring(L, code.c_str()) != LUA_OK) {
    state.SkipWithError(lua_tostring(L, -1));
    return;
  }
  for (auto _ : state) {
    lua_pushvalue(L, -1);
    lua_call(L, 0, 1);
    lua_pop(L, 1);
  }
  state.SetItemsProcessed(state.iterations() * iterations);
}

void BM_TimestampBinding(benchmark::State& state) { RunLoop(state, "TimeManager.timestamp"); }
void BM_TimestampRawCFunction(benchmark::State& state) { RunLoop(state, "raw_timestamp()"); }
void BM_TimestampRawIndexFunction(benchmark::State& state) { RunLoop(state, "RawTime.timestamp"); }
void BM_PropertyOfAHostObjectBinding(benchmark::State& state) { RunLoop(state, "panel.childCount"); }
void BM_PropertyOfAHostObjectRawIndexFunction(benchmark::State& state) { RunLoop(state, "rawPanel.childCount"); }
void BM_MethodOfAHostObjectLookedUp(benchmark::State& state) { RunLoop(state, "panel.SetParent"); }
void BM_GetResItemBinding(benchmark::State& state) { RunLoop(state, "ResManager.GetResItem('dll.bytes')"); }
void BM_GetResItemRawCFunction(benchmark::State& state) { RunLoop(state, "raw_GetResItem('dll.bytes')"); }

void BM_StartupOf1MBModule(benchmark::State& state) {
  test::ScriptHost host;
  std::string module = "MainManager = {}\nfunction MainManager.Init() end\nlocal data = {\n";
  while (module.size() < (1u << 20)) module += "  { name = \"level\", waves = { 1, 2, 3, 5, 8, 13 }, text = \"spawn the next wave\" },\n";
  module += "}\n";
  host.Catalogue(module);
  const std::string key = *ScriptRuntimeManager::modulePublicKey;
  for (auto _ : state) {
    state.PauseTiming();
    ScriptRuntimeManager::Reset();
    ScriptRuntimeManager::modulePublicKey = key;
    state.ResumeTiming();
    ScriptRuntimeManager::Init("MainManager.Init");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(module.size()));
}

// One frame of 1,000 script components whose Update does a little Lua work, beside the same
// number of script functions called from one Lua loop: the cost the component adaptor adds per
// component and frame.
constexpr const char* kComponentModule = R"lua(
MainManager = {}
function MainManager.Init() end
Counter = setmetatable({}, {__index = Component})
Counter.__index = Counter
function Counter:Update() self.n = (self.n or 0) + 1 end
)lua";

// A domain with everything the game code is given: what each boot's registration costs, and
// with the interface listed as for its type definitions.
void BM_BindTheWholeInterface(benchmark::State& state) {
  for (auto _ : state) {
    ScriptDomain domain(state.range(0) ? ScriptDomain::Listing::On : ScriptDomain::Listing::Off);
    ScriptRuntimeManager::BindInterface(domain);
    benchmark::DoNotOptimize(domain.state());
  }
}

void BM_FrameOf1000ScriptComponents(benchmark::State& state) {
  test::ScriptHost host;
  host.Start(kComponentModule);
  if (!host.Run("for i = 1, 1000 do SceneObject.Create('c' .. i):AddComponent(Counter) end").empty()) {
    state.SkipWithError("cannot add the components");
    return;
  }
  Engine& engine = host.res.engine();
  engine.Step(1.0f / 60);  // starts them
  for (auto _ : state) engine.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_FrameOf1000LuaCallsInALoop(benchmark::State& state) {
  test::ScriptHost host;
  host.Start(kComponentModule);
  lua_State* L = host.L();
  if (luaL_dostring(L, "local objs = {} for i = 1, 1000 do objs[i] = setmetatable({}, Counter) end "
                       "return function() for i = 1, 1000 do objs[i]:Update() end end") != LUA_OK) {
    state.SkipWithError(lua_tostring(L, -1));
    return;
  }
  for (auto _ : state) {
    lua_pushvalue(L, -1);
    lua_call(L, 0, 0);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

// Plain Lua work in the game's state, whose calls are watched (a look at the clock every 10,000
// instructions) and whose memory is counted, beside the same work in a bare state.
constexpr const char* kLuaWork = "local t = {} for i = 1, 100000 do t[i % 100 + 1] = i * 2 end return t";

void RunLuaWork(benchmark::State& state, lua_State* L) {
  for (auto _ : state) {
    if (luaL_loadstring(L, kLuaWork) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
      state.SkipWithError(lua_tostring(L, -1));
      return;
    }
    lua_pop(L, 1);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_LuaLoopInTheGamesState(benchmark::State& state) {
  ScriptDomain domain;
  RunLuaWork(state, domain.state());
}

void BM_LuaLoopInABareState(benchmark::State& state) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  RunLuaWork(state, L);
  lua_close(L);
}

BENCHMARK(BM_LuaLoopInTheGamesState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LuaLoopInABareState)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BindTheWholeInterface)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOf1000ScriptComponents)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOf1000LuaCallsInALoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimestampBinding);
BENCHMARK(BM_TimestampRawCFunction);
BENCHMARK(BM_TimestampRawIndexFunction);
BENCHMARK(BM_PropertyOfAHostObjectBinding);
BENCHMARK(BM_PropertyOfAHostObjectRawIndexFunction);
BENCHMARK(BM_MethodOfAHostObjectLookedUp);
BENCHMARK(BM_GetResItemBinding);
BENCHMARK(BM_GetResItemRawCFunction);
BENCHMARK(BM_StartupOf1MBModule)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hatchway

BENCHMARK_MAIN();

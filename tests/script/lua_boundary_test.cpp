#include "platform/script/lua_boundary.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <type_traits>

#include "platform/script/host_function.h"
#include "platform/script/script_class.h"
#include "platform/script/script_domain.h"
#include "platform/script/script_error.h"
#include "support/child_process.h"

namespace hatchway {
namespace {

// A function that has not been through the wrapper cannot be registered: it is no HostBinding.
static_assert(!std::is_constructible_v<HostBinding, lua_CFunction>);
static_assert(!std::is_convertible_v<int (*)(lua_State*), HostBinding>);
static_assert(!std::is_invocable_v<decltype(&ScriptClass::Method), ScriptClass&, const char*, lua_CFunction, const char*>);
static_assert(!std::is_invocable_v<decltype(&ScriptClass::Property), ScriptClass&, const char*, lua_CFunction,
                                   HostBinding, const char*>);
static_assert(!std::is_invocable_v<decltype(&ScriptDomain::RegisterRedirection), ScriptDomain&, const HostType&,
                                   const char*, lua_CFunction, const char*>);

int Throws(lua_State*) { throw std::runtime_error("thrown by the host"); }
int BadArgument(lua_State*) { throw ScriptError("bad argument #1 (string expected)"); }

// Whatever a registration was given reaches script through the catch: a C++ exception comes out
// of pcall as a Lua error carrying its message.
TEST(LuaBoundaryTest, EveryRegisteredFormRaisesWhatTheHostThrowsAsALuaError) {
  ScriptDomain domain;
  ScriptClass::Static(domain, "Probe")
      .Method("Throws", Bound<Throws>)
      .Property("value", Bound<BadArgument>, Bound<Throws>);
  lua_State* L = domain.state();
  struct Case {
    const char* code;
    const char* message;
  };
  for (const Case& c : {Case{"return pcall(Probe.Throws)", "thrown by the host"},
                        Case{"return pcall(function() return Probe.value end)", "bad argument #1 (string expected)"},
                        Case{"return pcall(function() Probe.value = 1 end)", "thrown by the host"}}) {
    ASSERT_EQ(luaL_loadstring(L, c.code), LUA_OK);
    ASSERT_TRUE(ProtectedCall(L, 0, 2)) << c.code;
    EXPECT_FALSE(lua_toboolean(L, -2)) << c.code;
    EXPECT_STREQ(lua_tostring(L, -1), c.message) << c.code;
    lua_pop(L, 2);
  }
}

#ifndef NDEBUG
struct Miscount {
  int expected = 0, actual = 0, line = 0;
};
Miscount seen;
void Record(const char*, int line, int expected, int actual) { seen = {expected, actual, line}; }

// The check reports a scope that leaves the stack other than it said, and repairs nothing.
TEST(LuaBoundaryTest, TheStackCheckReportsAnUnbalancedScopeAndLeavesTheStackAsItIs) {
  lua_State* L = luaL_newstate();
  const StackCheck::Failure saved = StackCheck::OnFailure();
  StackCheck::OnFailure() = &Record;
  seen = {};
  {
    StackCheck leavesOne(L, 1);
    {
      StackCheck balanced(L);
      lua_pushinteger(L, 1);
      lua_pushinteger(L, 2);
      lua_pop(L, 2);
    }
    lua_pushinteger(L, 1);
  }
  EXPECT_EQ(seen.line, 0) << "a balanced scope was reported";
  int line = 0;
  {
    StackCheck check(L); line = __LINE__;
    lua_pushinteger(L, 3);
  }
  StackCheck::OnFailure() = saved;
  EXPECT_EQ(seen.line, line);
  EXPECT_EQ(seen.expected, 1);
  EXPECT_EQ(seen.actual, 2);
  EXPECT_EQ(lua_gettop(L), 2);
  lua_close(L);
}

TEST(LuaBoundaryDeathTest, AnUnbalancedScopeAbortsADebugBuild) {
  // The threadsafe style runs this program again, which under an emulator only the emulator can.
  GTEST_FLAG_SET(death_test_style, test::UnderEmulator() ? "fast" : "threadsafe");
  EXPECT_DEATH(
      {
        lua_State* L = luaL_newstate();
        StackCheck check(L);
        lua_pushnil(L);
      },
      "lua_boundary_test.cpp:[0-9]+: Lua stack at 1, expected 0");
}
#endif

}  // namespace
}  // namespace hatchway

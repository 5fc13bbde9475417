/*
 * Registers a small made-up interface and checks the Lua definitions printed from it: classes,
 * enumerations, fields, functions and overloads. The types come from the C++ signatures where a
 * binding has one, and from a written declaration where it is a raw Lua function. Malformed or
 * incomplete declarations have to raise an error. The last test prints the launcher's own bindings
 * and lets Lua compile the result.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "launch/wrap_launch.h"
#include "platform/script/host_function.h"
#include "platform/script/lua_definitions.h"
#include "platform/script/script_class.h"
#include "platform/script/script_delegate.h"
#include "platform/script/script_domain.h"
#include "platform/script/script_error.h"
#include "script/script_runtime_manager.h"

namespace hatchway {
namespace {

// Has an integer field, a method that returns a string and one that takes an integer and a
// boolean, so that these types can be read off the signatures.
struct Crate final : Object {
  int weight = 0;
  std::string label;
  std::string Label() const { return label; }
  void Lift(int by, bool carefully) { weight += carefully ? by : 2 * by; }
};

enum class Mood { calm, loud };

// The signature supplies the types, the registration only the names label and onMood. The delegate
// is printed as a function type whose parameter is named after its enumeration, fun(mood:
// Crates.Mood).
std::shared_ptr<Crate> Make(std::string label, Delegate<void(Mood)> onMood) {
  (void)onMood;
  auto crate = std::make_shared<Crate>();
  crate->label = std::move(label);
  return crate;
}
// Its C++ type tells nothing about arguments or results, so what is printed for it comes from the
// declaration, or is "any" without one.
int Raw(lua_State*) { return 0; }

}  // namespace

// A specialization has to stand in a namespace that encloses its template, so the unnamed one is
// closed around it. It also has to come before the first use of the name for Mood.
template <>
inline constexpr const char* kScriptEnumName<Mood> = "Crates.Mood";

namespace {

// One of each kind of member, described by its C++ signature or by its declaration.
TEST(LuaDefinitionsTest, EachKindOfMemberIsWrittenAsTheLanguageServerReadsIt) {
  ScriptDomain domain(ScriptDomain::Listing::On);
  const HostType& crate = HostTypes::Register<Crate>("Crate", &HostTypes::Of<Object>());
  // The part of Raw's declaration after the semicolon becomes an overload. The null setter makes
  // count read-only, and Undeclared falls back to "..." of any type.
  ScriptClass::Static(domain, "Crates")
      .Method("Make", HostFunction<&Make>, "label, onMood")
      .Method("Raw", Bound<Raw>, "(data: string, pos?: integer): string, integer; (crate: Crate): boolean")
      .Property("count", Bound<Raw>, nullptr, "integer")
      .Method("Undeclared", Bound<Raw>);
  // A table that has nothing but constants is printed as an enumeration with its values, under the
  // same name that Mood has as a type.
  ScriptClass::Static(domain, "Crates.Mood").Constant("calm", 0).Constant("loud", 1);
  // Lift is given no names, so its parameters are named by their types: n for the integer, on for
  // the boolean. Label has a getter alone and comes out read-only.
  ScriptClass::Instance(domain, crate)
      .Property("weight", HostGetter<&Crate::weight>, HostSetter<&Crate::weight>)
      .Property("label", HostMethod<&Crate::Label>)
      .Method("Lift", HostMethod<&Crate::Lift>);
  const std::string defs = LuaDefinitions(*domain.api());
  // Searched for piece by piece, so the order of the pieces in the output is left open.
  for (const char* text : {
           "---@class Crate : Object\n---@field weight integer\n---@field label string read-only\nlocal Crate = {}\n\n"
           "---@param n integer\n---@param on boolean\nfunction Crate:Lift(n, on) end\n",
           "---@param label string\n---@param onMood fun(mood: Crates.Mood)\n---@return Crate?\n"
           "function Crates.Make(label, onMood) end\n",
           "---@param data string\n---@param pos? integer\n---@return string\n---@return integer\n"
           "---@overload fun(crate: Crate): boolean\nfunction Crates.Raw(data, pos) end\n",
           "---@enum Crates.Mood\nCrates.Mood = {\n  calm = 0,\n  loud = 1,\n}\n",
           "---@class Crates\n---@field count integer read-only\nCrates = {}\n",
           "---@param ... any\n---@return any\nfunction Crates.Undeclared(...) end\n",
           "---@class Object\n"}) {
    EXPECT_NE(defs.find(text), std::string::npos) << text << "\nnot in\n" << defs;
  }
}

TEST(LuaDefinitionsTest, AMalformedDeclarationOrOneNamingTooFewParametersIsAnError) {
  // In turn: no colon after the name, no closing bracket, no colon before the result.
  for (const char* bad : {"(data string)", "(data: string", "(data: string) string"})
    EXPECT_THROW(ParseApiDeclaration(bad), ScriptError) << bad;
  ScriptDomain domain(ScriptDomain::Listing::On);
  ScriptClass::Static(domain, "Crates").Method("Make", HostFunction<&Make>, "label");
  // Registration above goes through; the missing name is noticed when the definitions are printed.
  // Make has two parameters and "label" names one.
  try {
    LuaDefinitions(*domain.api());
    ADD_FAILURE() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(), "the binding Make takes 2 arguments, its declaration names 1");
  }
}

// The whole interface: what the player prints is valid Lua (a file the editors load).
TEST(LuaDefinitionsTest, TheWholeInterfaceCompilesAsLua) {
  AddLaunchBindings();
  const std::string defs = ScriptRuntimeManager::LuaDefinitions();
  // The text is a string of its own, so it stays valid after the manager is reset.
  ScriptRuntimeManager::Reset();
  lua_State* L = luaL_newstate();
  // Compiles the text without running it, and mode "t" refuses binary chunks. On failure Lua
  // leaves its message on top of the stack, where the next line reads it.
  const int status = luaL_loadbufferx(L, defs.data(), defs.size(), "=hatchway.d.lua", "t");
  EXPECT_EQ(status, LUA_OK) << lua_tostring(L, -1);
  lua_close(L);
  EXPECT_NE(defs.find("function ResManager.LoadAsync(path, kind, handler, timeout) end"), std::string::npos);
}

}  // namespace
}  // namespace hatchway

/*
 * Starts script modules through ScriptRuntimeManager and checks how far start-up gets, what it
 * logs and what state it leaves. A ScriptHost publishes the module as the bundle code.ab; Start
 * then runs start-up as well, while Catalogue leaves the Init call to the test. The modules print
 * from their body and methods, so the captured log is the record of what ran. The manager's
 * domain, binding names and bytecode setting are static members, which the tests set before
 * start-up and read back after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include <lua.hpp>

#include "platform/bundle/asset_bundle.h"
#include "platform/core/log.h"
#include "platform/script/host_type.h"
#include "platform/script/lua_boundary.h"
#include "platform/script/script_class.h"
#include "platform/script/script_error.h"
#include "resources/res_manager.h"
#include "script/script_runtime_manager.h"
#include "support/script_host.h"
#include "support/zip_bundle.h"

namespace hatchway {
namespace {

using Signature = test::ScriptHost::Signature;

// Each start-up method says it ran through print, an information line.
constexpr const char* kModule = R"lua(
print("body")
MainManager = {}
function MainManager.Init() print("MainManager.Init") end
function MainManager.WithArgs(a) print("MainManager.WithArgs") end
Game = { Core = { Main = {} } }
function Game.Core.Main.Init() print("Game.Core.Main.Init") end
)lua";

// Files of this process open at path: a loaded bundle keeps its archive open.
int OpenHandles(const std::filesystem::path& path) {
  // If /proc/self/fd can't be listed, the loop has nothing to visit and the result is 0, the same
  // as for a closed file. A caller that expects 0 therefore needs a case expecting 1 beside it.
  int n = 0;
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    // A link that can't be read gives an empty path and is not counted. The comparison is by
    // spelling, so path has to be written as the system reports it: absolute and with symlinks
    // resolved.
    if (std::filesystem::read_symlink(fd.path(), ec) == path) ++n;
  }
  return n;
}

// The module compiled to Lua bytecode in a state of its own.
std::string Precompiled(const std::string& source) {
  // No libraries are opened in this state: the source is compiled and dumped but not run, so a
  // call to print in it does no harm. A source that doesn't compile leaves the result empty.
  lua_State* L = luaL_newstate();
  std::string out;
  if (luaL_loadstring(L, source.c_str()) == LUA_OK) {
    // lua_dump hands over the bytecode in pieces, so the writer appends to the string passed as
    // ud; returning 0 asks for the next piece. The final argument 1 strips the debug information.
    lua_dump(L, [](lua_State*, const void* p, std::size_t n, void* ud) {
      static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
      return 0;
    }, &out, 1);
  }
  lua_close(L);
  return out;
}

// Matches whole lines, so a longer message that merely has the text in it doesn't count.
std::size_t Count(const LogCapture& log, LogLevel level, const std::string& text) {
  const auto lines = log.Texts(level);
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
}

struct StartCase {
  const char* startupFunc;
  const char* runs;  // the line the invoked method prints, or "" for none
};

class StartupTest : public ::testing::TestWithParam<StartCase> {};

// Start-up with a name that resolves to no callable method is not an error: the start completes,
// nothing is printed and no error is logged. "Game.Core.Main.Init" splits into type
// "Game.Core.Main" and method "Init". "MainManager.Init.Init" splits into type "MainManager.Init",
// which is a function and not a type, so even the valid MainManager.Init must stay silent.
TEST_P(StartupTest, SplitsAtTheLastDotAndInvokesOnlyAParameterlessMethod) {
  test::ScriptHost host;
  LogCapture log;
  host.Start(kModule, GetParam().startupFunc);
  const std::string runs = GetParam().runs;
  // Looks at the three printing methods in turn, so a wrong method being invoked fails the case
  // just as a missing call does.
  for (const char* method : {"MainManager.Init", "MainManager.WithArgs", "Game.Core.Main.Init"}) {
    EXPECT_EQ(Count(log, LogLevel::Info, method), runs == method ? 1u : 0u) << method;
  }
  EXPECT_EQ(Count(log, LogLevel::Warning, "CLRBindings not exists"), 1u);
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(Names, StartupTest,
                         ::testing::Values(StartCase{"MainManager.Init", "MainManager.Init"},
                                           StartCase{"Game.Core.Main.Init", "Game.Core.Main.Init"},
                                           StartCase{"MainManager.", ""}, StartCase{"Missing.Init", ""},
                                           StartCase{"MainManager.Missing", ""},
                                           StartCase{"MainManager.WithArgs", ""}, StartCase{"MainManager.Init.Init", ""}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, and must be
                           // unique. The index keeps them apart, and the dots become underscores:
                           // the third case is named "2_MainManager_".
                           std::string name = std::to_string(info.index) + "_" + info.param.startupFunc;
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

// Here MainManager is no global; it is found in the table the chunk returns. The integer key 1 in
// that table must not disturb start-up.
TEST(ScriptRuntimeManagerTest, AModuleMayDeclareItsTypesByReturningThem) {
  test::ScriptHost host;
  LogCapture log;
  host.Start("local M = {}\nfunction M.Init() print('returned type') end\nreturn { MainManager = M, [1] = 'ignored' }\n");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "returned type"));
}

// The dot is looked for last, so the exception leaves a fully registered domain behind. The checks
// use one registration of each kind: a delegate adapter, a convertor, a cross-binding adaptor and
// a value type.
TEST(ScriptRuntimeManagerTest, ANameWithoutADotFailsAfterTheModuleIsLoadedAndEveryBindingRegistered) {
  test::ScriptHost host;
  LogCapture log;
  host.Catalogue(kModule);
  EXPECT_THROW(ScriptRuntimeManager::Init("MainManagerInit"), std::out_of_range);
  ScriptDomain* domain = ScriptRuntimeManager::domain();
  ASSERT_NE(domain, nullptr);
  EXPECT_TRUE(domain->HasDelegateAdapter("Action<object>"));
  EXPECT_NE(domain->DelegateConvertor("ResLoadedHandler"), nullptr);
  EXPECT_NE(domain->FindCrossBindingAdaptor("Routine"), nullptr);
  // Run gives the error text, or an empty string when the chunk succeeds.
  EXPECT_EQ(host.Run("assert(Vector3.new(1, 2, 3).y == 2)"), "");
  EXPECT_EQ(Count(log, LogLevel::Warning, "CLRBindings not exists"), 1u);
  EXPECT_FALSE(log.Contains("body"));  // nothing of the module has run
}

TEST(ScriptRuntimeManagerTest, AGeneratedBindingRegistryIsInitialisedWithTheDomainAfterTheHostsRegistrations) {
  test::ScriptHost host;
  LogCapture log;
  ScriptRuntimeManager::clrBindingsTypeName = "Test.Generated.Bindings";
  ScriptDomain* seen = nullptr;
  bool adaptersThere = false;
  // The initialiser notes, at the moment it is called, whether the host's registrations are
  // already there. Looking after Start would not show the order.
  HostTypes::Named("Test.Generated.Bindings").domainStatics["Initialize"] = [&](ScriptDomain& d) {
    seen = &d;
    adaptersThere = d.HasDelegateAdapter("Action<object>") && d.FindCrossBindingAdaptor("Routine");
  };
  host.Start(kModule);
  // The name is static and would carry over to later tests, so the default is put back before the
  // checks.
  ScriptRuntimeManager::clrBindingsTypeName = "Hatchway.Generated.CLRBindings";
  EXPECT_EQ(seen, ScriptRuntimeManager::domain());
  EXPECT_TRUE(adaptersThere);
  EXPECT_FALSE(log.Contains("CLRBindings not exists"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "MainManager.Init"));
}

// The domain left behind shows how far Init came. It is still null when the catalogue has no
// usable entry or the bundle can't be opened; it exists once the bundle is open, even if the
// module is then missing or doesn't compile. Each block builds a new ScriptHost, so no block sees
// the domain of the one before.
TEST(ScriptRuntimeManagerTest, EachFailureStopsAtItsStepWithTheStateLeftBehind) {
  {
    test::ScriptHost host;  // no catalogue at all
    EXPECT_THROW(ScriptRuntimeManager::Init("MainManager.Init"), std::out_of_range);
    EXPECT_EQ(ScriptRuntimeManager::domain(), nullptr);
  }
  {
    test::ScriptHost host;
    // PrepareForAb accepts this entry, yet Init stops with the same out_of_range as without a
    // catalogue.
    ASSERT_TRUE(ResManager::PrepareForAb("http://127.0.0.1:9", {"code.ab", "", "1", "0", ""}, {}));
    EXPECT_THROW(ScriptRuntimeManager::Init("MainManager.Init"), std::out_of_range);
    EXPECT_EQ(ScriptRuntimeManager::domain(), nullptr);
  }
  {
    test::ScriptHost host;
    host.Catalogue(kModule);
    std::filesystem::remove(host.res.persistent() / "code.ab");
    EXPECT_THROW(ScriptRuntimeManager::Init("MainManager.Init"), ScriptError);
    EXPECT_EQ(ScriptRuntimeManager::domain(), nullptr);
  }
  {
    test::ScriptHost host;
    host.Catalogue(kModule);
    // Replaces the bundle with a readable one that lacks the module, so opening succeeds and the
    // later asset lookup fails.
    test::WriteBundle(host.res.persistent() / "code.ab", {{"Assets/Resources/other.txt", "x"}});
    EXPECT_THROW(ScriptRuntimeManager::Init("MainManager.Init"), ScriptError);
    EXPECT_NE(ScriptRuntimeManager::domain(), nullptr);
  }
  {
    test::ScriptHost host;
    LogCapture log;
    host.Catalogue("MainManager = {");
    const auto bundle = host.res.persistent() / "code.ab";
    {
      // Shows that OpenHandles does see an open bundle, without which the 0 expected below would
      // prove nothing. The inner scope closes it again before Init runs.
      const auto loaded = AssetBundle::LoadFromFile(bundle);
      EXPECT_EQ(OpenHandles(bundle), 1);  // what a loaded one looks like
    }
    try {
      ScriptRuntimeManager::Init("MainManager.Init");
      ADD_FAILURE() << "a module that does not compile was loaded";
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("dll.bytes"), std::string::npos) << e.what();
    }
    EXPECT_NE(ScriptRuntimeManager::domain(), nullptr);
    EXPECT_EQ(OpenHandles(bundle), 0);  // unloaded before the module was handed over
    EXPECT_FALSE(log.Contains("CLRBindings not exists"));  // stopped before the registrations
  }
}

// The first statement of kModule prints "body", so its absence from the log shows that the chunk
// was refused before execution and not stopped part-way.
TEST(ScriptRuntimeManagerTest, AModuleWithoutItsOwnSignatureIsRefusedBeforeAnyOfItRuns) {
  for (Signature signature : {Signature::Missing, Signature::OtherKey, Signature::OtherBytes}) {
    test::ScriptHost host;
    LogCapture log;
    host.Catalogue(kModule, signature);
    EXPECT_THROW(ScriptRuntimeManager::Init("MainManager.Init"), ScriptError) << static_cast<int>(signature);
    EXPECT_FALSE(log.Contains("body"));
    EXPECT_FALSE(log.Contains("MainManager.Init"));
  }
}

// Kept outside the test because ProbeOpenHandles is a plain function given to Bound as a template
// argument and can't capture a local.
std::filesystem::path probedBundle;
int ProbeOpenHandles(lua_State* L) {
  lua_pushinteger(L, OpenHandles(probedBundle));
  return 1;
}

TEST(ScriptRuntimeManagerTest, TheBundleIsClosedOnceTheModuleHasBeenCopiedOutOfIt) {
  test::ScriptHost host;
  probedBundle = host.res.persistent() / "code.ab";
  // Has to be added before Start, since MainManager.Init calls Probe during start-up itself.
  ScriptRuntimeManager::hostBindings.push_back(
      [](ScriptDomain& d) { ScriptClass::Static(d, "Probe").Method("openHandles", Bound<ProbeOpenHandles>); });
  host.Start("MainManager = {}\nfunction MainManager.Init() handlesAtStart = Probe.openHandles() end\n");
  EXPECT_EQ(host.Run("assert(handlesAtStart == 0, handlesAtStart)"), "");
}

TEST(ScriptRuntimeManagerTest, ASignedPrecompiledModuleRunsOnlyWhereTheBuildAllowsBytecode) {
  const std::string bytecode = Precompiled(kModule);
  ASSERT_FALSE(bytecode.empty());
  {
    test::ScriptHost host;  // the build setting's default
    LogCapture log;
    try {
      host.Start(bytecode);
      ADD_FAILURE() << "a signed bytecode module was run";
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("precompiled Lua bytecode: this player runs Lua source modules only"),
                std::string::npos) << e.what();
    }
    EXPECT_FALSE(log.Contains(LogLevel::Info, "MainManager.Init"));
  }
  {
    test::ScriptHost host;
    // Set before Start, which is when the module is loaded.
    ScriptRuntimeManager::allowBytecode = true;
    LogCapture log;
    host.Start(bytecode);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "MainManager.Init"));
  }
  ScriptDomain domain;  // a module loaded without a signature check is text only
  const std::vector<std::uint8_t> bytes(bytecode.begin(), bytecode.end());
  EXPECT_THROW(domain.LoadModule(bytes, "dll.bytes", false), ScriptError);
}

// The chunk is named dll.bytes and error() stands on its third line, which gives the
// "dll.bytes:3:" prefix expected below.
TEST(ScriptRuntimeManagerTest, AnErrorOfTheStartupFunctionReachesTheCallerWithItsTraceback) {
  test::ScriptHost host;
  try {
    host.Start("MainManager = {}\nfunction MainManager.Init()\n  error('no level data')\nend\n");
    ADD_FAILURE() << "the error did not reach the caller";
  } catch (const ScriptError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("dll.bytes:3: no level data"), std::string::npos) << what;
    EXPECT_NE(what.find("stack traceback"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace hatchway

/*
 * Checks how Lua classes derived from Component behave when attached to a scene object. The
 * module's hooks append to trace or raise counters on self; a test attaches a class through the
 * Lua global ship, steps frames and reads these back. On the C++ side a ScriptComponent holds the
 * Lua object and passes the engine's hooks on to it. Awake has run by the time AddComponent
 * returns, while Start waits for a frame. Copies, failing hooks and a domain reset are covered
 * too.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/script/host_ref.h"
#include "platform/script/script_component.h"
#include "platform/script/script_domain.h"
#include "script/script_runtime_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_components.h"
#include "support/script_host.h"

namespace hatchway {
namespace {

// Script components of the game's kind. `trace` lists what ran, in order.
constexpr const char* kModule = R"lua(
MainManager = {}
function MainManager.Init() end
trace = {}
function note(s) trace[#trace + 1] = s end

Mover = setmetatable({}, {__index = Component})
Mover.__index = Mover
Mover.speed = 2
function Mover.new() note("constructor"); return setmetatable({}, Mover) end
function Mover:Awake()
  local host = Component.Of(self)
  note("Awake " .. tostring(host ~= nil and host.gameObject.name) .. " speed " .. self.speed)
  self.awakes = (self.awakes or 0) + 1
end
function Mover:Start() note("Start " .. Component.Of(self).gameObject.name) end
function Mover:Update() self.updates = (self.updates or 0) + 1 end
function Mover:FixedUpdate() self.fixed = (self.fixed or 0) + 1 end

Fast = setmetatable({}, {__index = Mover})
Fast.__index = Fast
)lua";

class ScriptComponentsTest : public ::testing::Test {
 protected:
  // The UI types are registered before any script runs, so that a lookup by a name such as
  // 'Button' can succeed. PushSceneObject leaves the reference on the Lua stack and lua_setglobal
  // takes it off again, so the stack ends balanced.
  void SetUp() override {
    RegisterUiComponents();  // as the player does at start-up
    host.Start(kModule);
    obj = SceneObject::Create("Ship");
    lua_State* L = host.L();
    PushSceneObject(L, obj);
    lua_setglobal(L, "ship");
  }
  std::string Eval(const std::string& expr) { return host.Eval(expr); }

  test::ScriptHost host;
  LogCapture log;
  // The same object as the Lua global ship. After Destroy and a frame this pointer must not be
  // used, whereas ship then reads as null.
  SceneObject* obj = nullptr;
};

TEST_F(ScriptComponentsTest, AddComponentGivesTheScriptObjectWiredBeforeItsOnlyAwake) {
  ASSERT_EQ(host.Run("m = ship:AddComponent(Mover)"), "");
  EXPECT_EQ(Eval("getmetatable(m) == Mover"), "true");
  EXPECT_EQ(Eval("ship:GetComponent(Mover) == m"), "true");
  // Mover.new would have put "constructor" first in trace, so the object is made without calling
  // it. The speed of 2 is found through the metatable, and the name shows that Component.Of
  // already works inside Awake.
  EXPECT_EQ(Eval("table.concat(trace, ', ')"), "Awake Ship speed 2");  // no constructor
  EXPECT_EQ(Eval("m.awakes"), "1");
  EXPECT_EQ(Eval("Component.Of(m).gameObject == ship"), "true");
  auto* adaptor = obj->GetComponent<ScriptComponent>();
  ASSERT_NE(adaptor, nullptr);
  // Push puts the Lua object on the stack and returns the state. With the global m above it,
  // lua_rawequal checks identity without metamethods, and the pop removes both.
  lua_State* L = adaptor->scriptObject()->Push();
  lua_getglobal(L, "m");
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  lua_pop(L, 2);

  // The engine's own start of the component falls in these frames; it must add Start once and no
  // second Awake.
  host.res.Step(3);
  EXPECT_EQ(Eval("m.awakes"), "1");
  EXPECT_EQ(Eval("table.concat(trace, ', ')"), "Awake Ship speed 2, Start Ship");
}

TEST_F(ScriptComponentsTest, OnAnInactiveObjectAwakeWaitsForTheObjectAndStillRunsOnce) {
  obj->SetActive(false);
  ASSERT_EQ(host.Run("m = ship:AddComponent(Mover)"), "");
  // Awake has run although the object is inactive. Activating it below must not run it again: with
  // a second Awake, trace[2] would not be the Start entry.
  EXPECT_EQ(Eval("m.awakes"), "1");  // by hand, wired
  obj->SetActive(true);
  host.res.Step(2);
  EXPECT_EQ(Eval("m.awakes"), "1");
  EXPECT_EQ(Eval("trace[2]"), "Start Ship");
}

TEST_F(ScriptComponentsTest, GetComponentMatchesTheExactScriptTypeFirstInComponentOrder) {
  // Fast derives from Mover and is attached first, so a lookup by base type would return fast. The
  // exact match skips it and gives a, the earlier of the two Movers.
  ASSERT_EQ(host.Run(R"(
    fast = ship:AddComponent(Fast)
    a = ship:AddComponent(Mover)
    b = ship:AddComponent(Mover)
  )"), "");
  EXPECT_EQ(Eval("ship:GetComponent(Mover) == a"), "true");
  EXPECT_EQ(Eval("a ~= b"), "true");
  EXPECT_EQ(Eval("ship:GetComponent(Fast) == fast"), "true");
  ASSERT_EQ(host.Run("other = SceneObject.Create('Other'); other:AddComponent(Fast)"), "");
  EXPECT_EQ(Eval("other:GetComponent(Mover)"), "nil");  // a base type finds no derived one
  // A table that no component was made from is no error for GetComponent; it finds nothing,
  // whereas AddComponent refuses one that does not derive from Component.
  EXPECT_EQ(Eval("other:GetComponent({})"), "nil");
}

TEST_F(ScriptComponentsTest, HostTypesGoStraightToTheEngine) {
  ASSERT_EQ(host.Run("button = ship:AddComponent('Button')"), "");
  EXPECT_EQ(Eval("ship:GetComponent('Button') == button"), "true");
  EXPECT_EQ(Eval("ship:GetComponent('Transform') == ship.transform"), "true");
  // A registered type that is not attached gives nil; a name that is not registered raises an
  // error, as the AddComponent call below shows.
  EXPECT_EQ(Eval("ship:GetComponent('Text')"), "nil");
  EXPECT_NE(obj->GetComponent<Button>(), nullptr);
  EXPECT_NE(Eval("ship:AddComponent('NoSuchThing')").find("no host component type named NoSuchThing"), std::string::npos);
  // The receiver counts as argument 1, so the wrong type is reported for argument 2.
  EXPECT_NE(Eval("ship:AddComponent(42)").find("bad argument #2"), std::string::npos);
  ASSERT_EQ(host.Run("Plain = {}"), "");
  EXPECT_NE(Eval("ship:AddComponent(Plain)").find("AddComponent: Plain does not derive from Component"), std::string::npos);
}

TEST_F(ScriptComponentsTest, AMissingForeignOrDestroyedReceiverRaisesIntoTheScript) {
  // Taking the methods out as plain functions lets them be called with any receiver: nil, a
  // Transform, and ResManager, which is no scene object. match keeps only the fixed part of each
  // message for the comparison.
  ASSERT_EQ(host.Run(R"(
    add, get = ship.AddComponent, ship.GetComponent
    results = {}
    for _, call in ipairs({
        function() return add(nil, Mover) end,
        function() return get(ship.transform, Mover) end,
        function() return add(ResManager, Mover) end}) do
      local ok, err = pcall(call)
      results[#results + 1] = tostring(ok) .. " " .. tostring(err):match("null reference") 
    end
  )"), "");
  EXPECT_EQ(Eval("table.concat(results, ', ')"), "false null reference, false null reference, false null reference");
  SceneObject::Destroy(obj);
  host.res.Step();
  EXPECT_EQ(Eval("select(2, pcall(function() return ship:AddComponent(Mover) end)):match('null reference')"),
            "null reference");
  // ship.GetComponent is read before pcall starts, so this also shows that reading a method from a
  // destroyed object does not raise; only calling it does.
  EXPECT_EQ(Eval("pcall(ship.GetComponent, ship, Mover)"), "false");
  EXPECT_EQ(Eval("#trace"), "0");  // nothing attached, nothing run
}

TEST_F(ScriptComponentsTest, UpdateAndFixedStepHooksFollowTheEnginesSchedule) {
  Time::fixedDeltaTime = 0.02f;
  ASSERT_EQ(host.Run("m = ship:AddComponent(Mover)"), "");
  // Steps the engine directly to choose the frame length. A frame of 0.05 s holds 2.5 fixed steps
  // of 0.02 s, so the remainder must carry over: 10 frames make 0.5 s and 25 steps, not 20.
  for (int i = 0; i < 10; ++i) host.res.engine().Step(0.05f);  // the first frame starts it
  EXPECT_EQ(Eval("m.updates"), "10");
  EXPECT_EQ(Eval("m.fixed"), "25");
  // Disabling has to stop both hooks, so one more frame leaves the counters at 10 and 25.
  ASSERT_EQ(host.Run("Component.Of(m).enabled = false"), "");
  host.res.engine().Step(0.05f);
  EXPECT_EQ(Eval("m.updates .. ' ' .. m.fixed"), "10 25");
}

TEST_F(ScriptComponentsTest, AnErrorInAHookIsLoggedAndTheOthersGoOn) {
  // Bad is attached before Mover, so its error comes first in the frame, and Mover must still be
  // updated in both frames.
  ASSERT_EQ(host.Run(R"(
    Bad = setmetatable({}, {__index = Component}); Bad.__index = Bad
    function Bad:Update() error("bad update") end
    ship:AddComponent(Bad)
    m = ship:AddComponent(Mover)
  )"), "");
  host.res.Step(2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "bad update"));
  EXPECT_EQ(Eval("m.updates"), "2");
}

TEST_F(ScriptComponentsTest, ACopyHasItsOwnScriptObjectWithTheFieldsOneLevelDeep) {
  // trace is emptied after the original's Awake, so the check further down sees only what the copy
  // ran.
  ASSERT_EQ(host.Run("m = ship:AddComponent(Mover); m.speed = 7; m.cargo = {1, 2}; trace = {}"), "");
  SceneObject* copy = SceneObject::Instantiate(*obj);
  PushSceneObject(host.L(), copy);
  lua_setglobal(host.L(), "copy");
  EXPECT_EQ(Eval("copy:GetComponent(Mover) ~= m"), "true");
  EXPECT_EQ(Eval("getmetatable(copy:GetComponent(Mover)) == Mover"), "true");
  EXPECT_EQ(Eval("copy:GetComponent(Mover).speed"), "7");
  // Fields are copied by assignment, so a table in a field is shared: a change inside cargo shows
  // in both objects, whereas a new value for speed stays with one.
  EXPECT_EQ(Eval("copy:GetComponent(Mover).cargo == m.cargo"), "true");
  EXPECT_EQ(Eval("Component.Of(copy:GetComponent(Mover)).gameObject == copy"), "true");
  // Speed 7 in this entry proves that the fields are copied before the copy's Awake runs;
  // otherwise it would read the class default of 2.
  EXPECT_EQ(Eval("table.concat(trace, ', ')"), "Awake Ship(Clone) speed 7");
  ASSERT_EQ(host.Run("copy:GetComponent(Mover).speed = 9"), "");
  EXPECT_EQ(Eval("m.speed"), "7");
}

// A component kept by the scene past a reset of its domain does nothing, also once another
// domain (perhaps at the same address) has taken the closed one's place.
TEST_F(ScriptComponentsTest, AComponentKeptPastADomainResetDoesNothing) {
  ASSERT_EQ(host.Run("m = ship:AddComponent(Mover)"), "");
  auto* adaptor = obj->GetComponent<ScriptComponent>();
  ASSERT_NE(adaptor, nullptr);
  EXPECT_EQ(adaptor->appdomain(), ScriptRuntimeManager::domain());
  ScriptRuntimeManager::Reset();
  ScriptDomain next;
  EXPECT_EQ(adaptor->appdomain(), nullptr);
  // The hooks are called by hand as well as through Step, so that each one is tried on the closed
  // domain whatever the engine would have called.
  adaptor->Awake();
  adaptor->Start();
  adaptor->Update();
  adaptor->FixedUpdate();
  host.res.Step(3);
  // Cloning still has to work without a domain: it yields a component with no Lua object behind
  // it.
  auto copy = std::dynamic_pointer_cast<ScriptComponent>(adaptor->Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->scriptObject(), nullptr);
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

}  // namespace
}  // namespace hatchway

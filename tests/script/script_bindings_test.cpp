/*
 * Runs small Lua chunks against the engine's host bindings and checks, from the C++ and the Lua
 * side, that values, callbacks and errors cross between the two. A fixture starts a script host on
 * a near-empty module; Run then executes a chunk and returns its error text, empty on success,
 * while Eval returns an expression's value as a string, or the error text if it fails. Results go
 * into Lua globals, because a chunk's locals are out of reach of the next call. Loads, timers and
 * destruction show only after Step has advanced frames. State that outlives a script host, such as
 * banner listeners and the time scale, is reset by hand.
 */
#include <gtest/gtest.h>

#include "ads/banner_ad_manager.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/script/script_delegate.h"
#include "platform/script/host_function.h"
#include "platform/script/script_class.h"
#include "platform/script/script_domain.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "resources/res_manager.h"
#include "script/script_runtime_manager.h"
#include "services/coroutine_manager.h"
#include "services/wrap_services.h"
#include "support/script_host.h"
#include "ui/ui_event_listener.h"

namespace hatchway {
namespace {

// Init does nothing, so what a test observes comes from the Lua it runs itself.
constexpr const char* kModule = "MainManager = {}\nfunction MainManager.Init() end\n";

class ScriptBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override { host.Start(kModule); }
  // The banner listener lists are static and would otherwise carry Lua handlers from one test into
  // the next.
  void TearDown() override { BannerAdManager::Reset(); }
  // A frame lasts 0.016 s, so waits are met at the first frame that reaches them: 0.05 s takes 4
  // frames (0.064), 0.1 s takes 7 (0.112).
  void Step(int frames = 1) { host.res.Step(frames); }
  // The value of a Lua expression, as a string.
  std::string Eval(const std::string& expr) { return host.Eval(expr); }

  test::ScriptHost host;
  // Built before SetUp runs, so a test that expects no error lines covers the start-up as well.
  LogCapture log;
};

TEST_F(ScriptBindingsTest, ALuaLoadHandlerReceivesNullWhenTheLoadFails) {
  ASSERT_EQ(host.Run(R"(
    calls = 0
    ResManager.LoadAsync("missing/none.txt", "TextAsset", function(obj) calls = calls + 1; got = obj end, 5)
  )"), "");
  Step(3);
  // The count matters as much as the value: got would also read nil if the handler had never run.
  EXPECT_EQ(Eval("calls"), "1");
  EXPECT_EQ(Eval("got"), "nil");
}

TEST_F(ScriptBindingsTest, TheSameLuaFunctionIsAddedToAndRemovedFromAListenerList) {
  ASSERT_EQ(host.Run(R"(
    shows = 0
    function onShow() shows = shows + 1 end
    BannerAdManager.AddShowListener(onShow)
    BannerAdManager.AddShowListener(onShow)
    BannerAdManager.RemoveShowListener(function() end)
  )"), "");
  // The function given to the remove call is a new closure, equal to neither entry, so both stay.
  // This needs listeners compared by Lua function identity, since each conversion may produce its
  // own delegate.
  EXPECT_EQ(BannerAdManager::onShowEvent.Count(), 2u);
  ASSERT_EQ(host.Run("BannerAdManager.RemoveShowListener(onShow)"), "");
  // Removal takes out one entry per call, not every duplicate: two adds and one matching remove
  // leave one, and the Invoke below raises shows to 1 rather than 2.
  EXPECT_EQ(BannerAdManager::onShowEvent.Count(), 1u);
  BannerAdManager::onShowEvent.Invoke();
  EXPECT_EQ(Eval("shows"), "1");
}

TEST_F(ScriptBindingsTest, ALuaRoutineWaitsFramesAndSecondsUntilCoroutineManagerStopsIt) {
  // The routine goes through the kinds of yield in turn: nothing waits one frame, a number waits
  // seconds, a function waits until it returns true. The final loop never ends by itself, so only
  // RemoveCoroutine can stop it.
  ASSERT_EQ(host.Run(R"(
    steps = {}
    handle = CoroutineManager.AddCoroutine(function()
      steps[#steps + 1] = "start " .. Time.frameCount
      coroutine.yield()
      steps[#steps + 1] = "frame " .. Time.frameCount
      coroutine.yield(0.1)
      steps[#steps + 1] = "seconds"
      coroutine.yield(function() return go end)
      steps[#steps + 1] = "until"
      while true do coroutine.yield() ; ticks = (ticks or 0) + 1 end
    end)
  )"), "");
  const std::string start = Eval("steps[1]");
  Step();
  EXPECT_EQ(Eval("#steps"), "2");
  Step(3);  // 0.048 s of 0.1
  EXPECT_EQ(Eval("#steps"), "2");
  // Seven frames since the wait began make 0.112 s, past the 0.1 s asked for.
  Step(4);
  EXPECT_EQ(Eval("steps[3]"), "seconds");
  // The condition returns the global go, still nil, so the routine stays parked however many
  // frames pass.
  Step(2);
  EXPECT_EQ(Eval("#steps"), "3");
  ASSERT_EQ(host.Run("go = true"), "");
  Step(2);
  EXPECT_EQ(Eval("steps[4]"), "until");
  // Copies ticks in the same chunk that removes the routine, so no frame can slip between; an
  // increment in the next three frames would make the two differ.
  ASSERT_EQ(host.Run("CoroutineManager.RemoveCoroutine(handle); stopped = ticks"), "");
  Step(3);
  EXPECT_EQ(Eval("ticks == stopped"), "true");
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(ScriptBindingsTest, ALuaRoutineWaitsForAnotherRoutineOrAConditionWithATimeOut) {
  // With a time-out, yield returns whether the condition was met: false after 0.05 s, hence the
  // not, and true for the second wait. Yielding another routine's handle resumes once that routine
  // has finished, which fixes the order "inner " before "outer".
  ASSERT_EQ(host.Run(R"(
    order = ""
    local inner = CoroutineManager.AddCoroutine(function() coroutine.yield(0.05); order = order .. "inner " end)
    CoroutineManager.AddCoroutine(function() coroutine.yield(inner); order = order .. "outer" end)
    CoroutineManager.AddCoroutine(function()
      timedOut = not coroutine.yield(function() return false end, 0.05)
      held = coroutine.yield(function() return true end, 10)
    end)
  )"), "");
  Step(2);
  EXPECT_EQ(Eval("order"), "");
  // Two frames are 0.032 s, short of both 0.05 s waits. The assignment has not been reached, so
  // the global is nil rather than false.
  EXPECT_EQ(Eval("timedOut"), "nil");
  Step(4);
  EXPECT_EQ(Eval("order"), "inner outer");
  EXPECT_EQ(Eval("timedOut"), "true");
  EXPECT_EQ(Eval("held"), "true");
}

TEST_F(ScriptBindingsTest, SceneObjectsTransformsAndComponentsAreReachedByTypeName) {
  SceneObject* obj = SceneObject::Create("Panel");
  auto* scheduler = SceneObject::Find("Main")->GetComponent<CoroutineManager>();
  ASSERT_NE(scheduler, nullptr);
  // The lookup of "Button" is made under a panel already set inactive, so finding it shows that
  // Find does not skip children of inactive parents. Asking for "Component" must match by base
  // type, since a transform is attached under its own type.
  ASSERT_EQ(host.Run(R"(
    local panel = SceneObject.Find("Panel")
    panel.name = "Dialog"
    panel:SetActive(false)
    child = SceneObject.Create("Button")
    child.transform:SetParent(panel.transform)
    found = panel.transform:Find("Button").gameObject == child
    transformOf = panel:GetComponent("Transform") == panel.transform
    component = panel:GetComponent("Component") ~= nil
    none = SceneObject.Find("Main"):GetComponent("Transform") ~= nil
  )"), "");
  EXPECT_EQ(obj->name, "Dialog");
  EXPECT_FALSE(obj->activeSelf());
  EXPECT_EQ(obj->transform()->childCount(), 1);
  EXPECT_EQ(Eval("found"), "true");
  EXPECT_EQ(Eval("transformOf"), "true");
  EXPECT_EQ(Eval("component"), "true");
  EXPECT_NE(Eval("SceneObject.Find('Main'):GetComponent('NoSuchType')").find("no host type named NoSuchType"),
            std::string::npos);
  // A destroyed object reads as null; calling on it is a null reference the script can catch.
  SceneObject* button = obj->transform()->GetChild(0)->gameObject();
  // Destruction takes effect by the end of the next frame, so the Step below has to come before
  // the checks. The Lua global child still holds its reference and must then read as null instead
  // of reaching the dead object.
  SceneObject::Destroy(button);
  Step();
  EXPECT_EQ(Eval("child"), "SceneObject: null");
  // select(2, ...) drops pcall's status and keeps the message. The method itself can still be read
  // from the null object; it is the call that raises.
  EXPECT_NE(Eval("select(2, pcall(child.SetActive, child, true))").find("null reference"), std::string::npos);
  ASSERT_EQ(host.Run("panel = SceneObject.Find('Main').transform"), "");
  EXPECT_NE(Eval("select(2, pcall(panel.SetParent, panel, 5))").find("Transform expected, got number"),
            std::string::npos);
}

// A plain Lua C function: it pushes its result and returns how many values it pushed.
int ShadowName(lua_State* L) {
  lua_pushliteral(L, "shadowed");
  return 1;
}
// Lua calls a setter as (object, key, value), so the new value is at index 3. It goes to a global
// instead of the component, which lets the test tell this setter from the inherited one.
int ShadowSet(lua_State* L) {
  lua_pushvalue(L, 3);
  lua_setglobal(L, "assigned");
  return 0;
}

// Host members are looked up once per type and key; a member registered later on a derived type
// still shadows the inherited one that was found before.
TEST_F(ScriptBindingsTest, AMemberRegisteredAfterAReadShadowsTheInheritedOne) {
  SceneObject::Create("Panel");
  // Reads name, enabled and SetParent and writes enabled before anything is registered on
  // Transform, so that the inherited members have already been looked up. Without these accesses
  // the test would not cover a stale lookup.
  ASSERT_EQ(host.Run(R"(
    tr = SceneObject.Find("Panel").transform
    before = tr.name .. "/" .. tostring(tr.enabled) .. "/" .. type(tr.SetParent)
    tr.enabled = false
  )"), "");
  EXPECT_EQ(Eval("before"), "Panel/true/function");
  EXPECT_EQ(Eval("tr.enabled"), "false");
  // Only the setter of enabled is replaced in effect: the getter still reads Component::enabled.
  // After the assignment below, assigned holds the string while tr.enabled stays false, as the
  // earlier write left it.
  ScriptClass::Instance(*ScriptRuntimeManager::domain(), HostTypes::Of<Transform>())
      .Property("name", Bound<ShadowName>)
      .Property("enabled", HostGetter<&Component::enabled>, Bound<ShadowSet>);
  ASSERT_EQ(host.Run("tr.enabled = 'via the new setter'"), "");
  EXPECT_EQ(Eval("tr.name"), "shadowed");
  EXPECT_EQ(Eval("assigned"), "via the new setter");
  EXPECT_EQ(Eval("tr.enabled"), "false");
  EXPECT_EQ(Eval("SceneObject.Find('Panel').name"), "Panel");  // other types keep theirs
}

TEST_F(ScriptBindingsTest, TextsAndButtonsOfTheInterfaceAreDrivenFromLua) {
  SceneObject* obj = SceneObject::Create("Play");
  auto* label = obj->AddComponent<Text>();
  auto* button = obj->AddComponent<Button>();
  // The click handler keeps label as an upvalue, so the host object stays reachable from Lua after
  // the chunk has ended. Comparing the "Graphic" result with label checks that a lookup by base
  // type yields an equal reference to the same component.
  ASSERT_EQ(host.Run(R"(
    local play = SceneObject.Find("Play")
    local label = play:GetComponent("Text")
    label.text = "开始"
    label.color = Color.new(1, 0, 0, 0.5)
    asGraphic = play:GetComponent("Graphic") == label
    clicks = 0
    local button = play:GetComponent("Button")
    button:AddClickListener(function() clicks = clicks + 1; label.text = "clicked " .. clicks end)
  )"), "");
  EXPECT_EQ(label->text, "开始");
  EXPECT_EQ(label->color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(Eval("asGraphic"), "true");
  button->Click();
  EXPECT_EQ(label->text, "clicked 1");
}

TEST_F(ScriptBindingsTest, ADelegateLetsGoOfItsFunctionWhenTheLastCopyGoes) {
  lua_State* L = host.L();
  // The table holds its values weakly, so held[1] turns nil at a collection once nothing else
  // refers to the function. That makes it a probe for the delegate's own reference.
  ASSERT_EQ(host.Run("held = setmetatable({}, {__mode = 'v'}); held[1] = function() end"), "");
  lua_getglobal(L, "held");
  lua_rawgeti(L, -1, 1);
  auto handler = ToDelegate<void(ObjectPtr)>(L, -1);
  // Takes both the table and the function off the stack. From here the delegates are the only
  // strong references, and a leftover stack slot would keep the function alive and spoil the last
  // check.
  lua_pop(L, 2);
  auto copy = handler;
  ASSERT_EQ(host.Run("collectgarbage(); alive = held[1] ~= nil"), "");
  EXPECT_EQ(Eval("alive"), "true");
  // Both copies have to be cleared before the collection; the function goes with the last one, not
  // with the one first converted.
  handler = nullptr;
  copy = nullptr;
  ASSERT_EQ(host.Run("collectgarbage(); alive = held[1] ~= nil"), "");
  EXPECT_EQ(Eval("alive"), "false");
}

TEST_F(ScriptBindingsTest, VectorsAndRotationsRoundTripAsValues) {
  SceneObject* obj = SceneObject::Create("Box");
  // The position is (1, 2, 3) + (1, 1, 1) * 2 = (3, 4, 5). Changing p.x afterwards must not show
  // in back, because vectors cross as values.
  ASSERT_EQ(host.Run(R"(
    local t = SceneObject.Find("Box").transform
    local p = Vector3.new(1, 2, 3)
    t.localPosition = p + Vector3.one() * 2
    p.x = 100  -- a copy: the transform keeps its own
    t.localRotation = Quaternion.Euler(0, 90, 0)
    back = t.localPosition
    turned = t.localRotation * Vector3.new(1, 0, 0)
  )"), "");
  EXPECT_EQ(obj->transform()->localPosition, Vector3(3, 4, 5));
  EXPECT_EQ(obj->transform()->localRotation, Quaternion::Euler({0, 90, 0}));
  EXPECT_EQ(Eval("back"), "(3.00, 4.00, 5.00)");
  EXPECT_EQ(Eval("back == Vector3.new(3, 4, 5)"), "true");
  // A turn of 90 degrees about y takes (1, 0, 0) to about (0, 0, -1), so z + 1 is nearly 0; the
  // tolerance absorbs float rounding.
  EXPECT_EQ(Eval("math.abs(turned.z + 1) < 1e-5"), "true");
  EXPECT_EQ(Eval("Vector2.new(3, 4):magnitude()"), "5.0");
}

TEST_F(ScriptBindingsTest, AnErrorInALuaCallbackIsLoggedWithItsTracebackAndTheFrameLoopGoesOn) {
  // explode is called as a statement, not returned as a tail call, so its frame stays on the stack
  // and its name shows in the traceback. The timer is set after the failing callback to prove that
  // the error does not hold up later work.
  ASSERT_EQ(host.Run(R"(
    local function explode() error("callback failed") end
    CoroutineManager.CallLater(function() explode() end)
    CoroutineManager.SetTimeout(0.05, function() later = true end)
  )"), "");
  // Five frames are 0.08 s, enough for the 0.05 s timer.
  Step(5);
  const auto errors = log.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("callback failed"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("stack traceback"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("explode"), std::string::npos) << errors[0];
  EXPECT_EQ(Eval("later"), "true");
}

TEST_F(ScriptBindingsTest, AnErrorObjectThatIsNoStringIsLoggedByItsToStringOrItsTypeAndFields) {
  // A string from __tostring is used as it is. If __tostring raises or returns something else, the
  // fields are listed instead, with strings quoted and a nested table shown by its type alone, as
  // in [1] = table.
  const struct {
    const char* object;
    const char* logged;
  } cases[] = {
      {"{code = 404}", "table {code = 404}"},
      {"setmetatable({}, {__tostring = function() return 'LevelError: no level 7' end})", "LevelError: no level 7"},
      {"setmetatable({reason = 'x'}, {__tostring = function() error('fails too') end})", "table {reason = \"x\"}"},
      {"setmetatable({n = 1}, {__tostring = function() return {} end})", "table {n = 1}"},
      {"{[1] = {}, [2] = true}", "table {[1] = table, [2] = true}"},
      {"true", "true"},
  };
  for (const auto& c : cases) {
    // The two starts take different error paths: CallLater fails inside a later frame,
    // AddCoroutine already in the first step made during Run. Run returns an empty string in both
    // cases, as the error goes to the log.
    for (const std::string start : {"CoroutineManager.CallLater(function() ", "CoroutineManager.AddCoroutine(function() "}) {
      // A new capture for each round, so the count of one error is not disturbed by earlier
      // rounds.
      LogCapture lines;
      ASSERT_EQ(host.Run(start + "error(" + c.object + ") end)"), "") << c.object;
      Step(2);
      const auto errors = lines.Texts(LogLevel::Error);
      ASSERT_EQ(errors.size(), 1u) << start << c.object;
      // The message is the first line of the entry and the traceback follows it, so the text is
      // cut at the first newline.
      EXPECT_EQ(errors[0].substr(0, errors[0].find('\n')), c.logged) << start << c.object;
      EXPECT_NE(errors[0].find("stack traceback"), std::string::npos) << errors[0];
    }
  }
  // A big table or a long string field gives a line of bounded length.
  // One string in every slot: building 100 MB of them outlasts the call budget under an emulator.
  ASSERT_EQ(host.Run("local t, s = {}, string.rep('x', 1000); for i = 1, 100000 do t[i] = s end\n"
                     "CoroutineManager.CallLater(function() error(t) end)"), "");
  LogCapture lines;
  Step(2);
  const auto errors = lines.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  const std::string first = errors[0].substr(0, errors[0].find('\n'));
  EXPECT_TRUE(first.starts_with("table {[1] = \"xxx")) << first;
  EXPECT_TRUE(first.ends_with("...")) << first;
  // The limit covers the whole first line, prefix and closing dots included, though the table
  // holds 100000 strings of 1000 characters.
  EXPECT_LE(first.size(), 400u);
}

TEST_F(ScriptBindingsTest, HostFailuresReachLuaAsErrorsTheScriptCanCatch) {
  // A count of 5 characters with two bytes behind it: the reader throws.
  ASSERT_EQ(host.Run(R"(
    ok, message = pcall(BinaryReaderUtils.ReadStringx, "\5\0ab")
    okArg, argMessage = pcall(ResManager.GetResItem, 5)
    text, after = BinaryReaderUtils.ReadStringx("\2\0hiX")
  )"), "");
  EXPECT_EQ(Eval("ok"), "false");
  EXPECT_NE(Eval("message"), "nil");
  // Lua's own string functions would accept 5 as "5"; the bindings refuse a number where a string
  // is due.
  EXPECT_EQ(Eval("argMessage"), "bad argument #1 (string expected, got number)");
  // Two values come back: the text and the one-based position after it. Bytes 1 and 2 hold the
  // count, 3 and 4 hold "hi", so the next position is 5, where X stands.
  EXPECT_EQ(Eval("text .. after"), "hi5");

  // A host error that quotes a long value of the script's reaches it whole.
  ASSERT_EQ(host.Run(R"(
    long = string.rep("x", 5000) .. "END"
    okLong, longMessage = pcall(ResManager.LoadAsync, long, long, function() end, 5)
  )"), "");
  EXPECT_EQ(Eval("okLong"), "false");
  EXPECT_EQ(Eval("longMessage:find(long, 1, true) ~= nil"), "true") << Eval("longMessage:sub(1, 200)");
}

TEST_F(ScriptBindingsTest, ANilCallbackIsRefusedAtTheCallNamingTheArgument) {
  SceneObject* obj = SceneObject::Create("Play");
  auto* button = obj->AddComponent<Button>();
  obj->AddComponent<UIEventListener>();
  ASSERT_EQ(host.Run("listener = SceneObject.Find('Play'):GetComponent('UIEventListener')"), "");
  // Calls written with a colon pass the object as argument 1, so their callback is argument 2. A
  // missing argument is reported as "no value", an explicit nil as "nil".
  const struct {
    const char* call;
    const char* error;
  } cases[] = {
      {"CoroutineManager.CallLater(nil)", "bad argument #1 (function expected, got nil)"},
      {"CoroutineManager.SetTimeout(1, nil)", "bad argument #2 (function expected, got nil)"},
      {"CoroutineManager.SetTimeout(1)", "bad argument #2 (function expected, got no value)"},
      {"CoroutineManager.AddApplicationPauseHandler(nil)", "bad argument #1 (function expected, got nil)"},
      {"ConsentInformation.Update(nil)", "bad argument #1 (function expected, got nil)"},
      {"ConsentForm.Load(nil)", "bad argument #1 (function expected, got nil)"},
      {"SceneObject.Find('Play'):GetComponent('Button'):AddClickListener(nil)",
       "bad argument #2 (function expected, got nil)"},
      {"listener:AddClickListener(nil)", "bad argument #2 (function expected, got nil)"},
      {"listener:AddDownListener(nil)", "bad argument #2 (function expected, got nil)"},
      {"ResManager.LoadAsync('a.txt', 'TextAsset', nil, 5)", "bad argument #3 (function expected, got nil)"},
      {"ResManager.Download('http://127.0.0.1:9/a', '', nil, 5)", "bad argument #3 (function expected, got nil)"},
      {"Tween.Float(nil, function() end, 1, 1)", "bad argument #1 (function expected, got nil)"},
      {"Purchasing.RestorePurchases(nil)", "bad argument #1 (function expected, got nil)"},
      {"ListUtils.Sort({2, 1}, nil)", "bad argument #2 (function expected, got nil)"},
  };
  for (const auto& c : cases) {
    // The assert fails if the call was accepted. Raising e again at level 0 adds no source
    // position, so the first line returned by Run is the binding's message unchanged.
    const std::string error = host.Run(std::string("local ok, e = pcall(function() ") + c.call +
                                       " end); assert(not ok); error(e, 0)");
    EXPECT_EQ(error.substr(0, error.find('\n')), c.error) << c.call;
  }
  // Listeners added around a refused one all hear the click.
  ASSERT_EQ(host.Run(R"(
    heard = ""
    local b = SceneObject.Find("Play"):GetComponent("Button")
    b:AddClickListener(function() heard = heard .. "a" end)
    pcall(b.AddClickListener, b, nil)
    b:AddClickListener(function() heard = heard .. "b" end)
  )"), "");
  button->Click();
  // The refused nil must leave no empty entry in the list and must not cut off the listener added
  // after it.
  EXPECT_EQ(Eval("heard"), "ab");
  // Callbacks documented as optional may still be left out.
  EXPECT_EQ(host.Run("Tween.Float(function() return 0 end, function() end, 1, 1)"), "");
  EXPECT_EQ(host.Run("Tween.Float(function() return 0 end, function() end, 1, 1, nil)"), "");
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(ScriptBindingsTest, CallbacksOfUnregisteredShapesAreRefusedNamingTheShape) {
  // A domain of its own, separate from the fixture's: the services are bound but no delegate
  // convertors are registered, so even a proper function cannot be converted.
  ScriptDomain bare;
  WrapServices(bare);
  lua_State* L = bare.state();
  // The pcall inside the chunk turns the error into return values, since the lua_call below is
  // unprotected. Its two results are the status and, on top, the message.
  ASSERT_EQ(luaL_loadstring(L, "return pcall(CoroutineManager.AddApplicationPauseHandler, function() end)"), LUA_OK);
  lua_call(L, 0, 2);
  EXPECT_STREQ(lua_tostring(L, -1), "no delegate convertor registered for ResLoadedHandler");
}

TEST_F(ScriptBindingsTest, ConvertedCallbacksPassArgumentsAndResultsThroughAndDieWithTheDomain) {
  lua_State* L = host.L();
  ASSERT_EQ(luaL_loadstring(L, "return function(a, b) return a - b end, function() return 2.5 end"), LUA_OK);
  lua_call(L, 0, 2);
  auto compare = ToDelegate<std::int32_t(ObjectPtr, ObjectPtr)>(L, -2);
  auto getter = ToDelegate<float()>(L, -1);
  // The stack slots can go at once, because each delegate holds its own reference to its function.
  lua_pop(L, 2);
  // The boxed integers arrive in Lua as numbers: 3 - 10 = -7.
  EXPECT_EQ(compare(MakeBox<std::int32_t>(3), MakeBox<std::int32_t>(10)), -7);
  EXPECT_EQ(getter(), 2.5f);
  // Closes the domain that owns L, so neither L nor Eval may be used below this line; the
  // delegates may still be called and then return a zero value.
  ScriptRuntimeManager::Reset();
  EXPECT_EQ(getter(), 0.0f);  // the domain has gone: nothing is called
}

TEST_F(ScriptBindingsTest, ATimeScaleThatIsNotAFiniteNumberOfZeroOrMoreIsABadArgument) {
  // Both signs of NaN are tried. 1e300 is finite as a Lua number but beyond a 32-bit float, and
  // '2' shows that numeric strings are not converted. The value is argument 3 because an
  // assignment passes object, key and value.
  for (const char* bad : {"0/0", "-0/0", "math.huge", "-math.huge", "-1", "1e300", "'2'"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(host.Run(std::string("Time.timeScale = ") + bad).find("bad argument #3"), std::string::npos);
    Step();
    EXPECT_EQ(Eval("Time.timeScale"), "1.0");
  }
  // NaN is unequal to itself, so the comparison would expose a clock spoiled by one of the refused
  // values.
  EXPECT_EQ(Eval("Time.time == Time.time and Time.time > 0"), "true");
  EXPECT_EQ(host.Run("Time.timeScale = 0"), "");
  EXPECT_EQ(Eval("Time.timeScale"), "0.0");
  // The time scale is static; left at 0 it would hold time still for the tests that follow.
  Time::Reset();
}

TEST_F(ScriptBindingsTest, AHierarchyBuiltByCodeIsRefusedPastItsDepthBoundAndStaysUsable) {
  // A chain, then a copy of the whole chain hung under its own deepest node, again and again.
  const std::string error = host.Run(R"(
    local function deepestOf(t) while t.childCount > 0 do t = t:GetChild(0) end return t end
    root = SceneObject.Create("n0").transform
    for i = 1, 99 do SceneObject.Create("n" .. i).transform:SetParent(deepestOf(root)) end
    for round = 1, 4 do
      local copy = TransformUtils.Clone(root)
      copy:SetParent(deepestOf(root))
      levels = round
    end
  )");
  EXPECT_NE(error.find("SetParent: 200 levels under n99 (200 levels deep) would nest deeper than 256 levels"),
            std::string::npos)
      << error;
  EXPECT_EQ(Eval("levels"), "1");
  // Walks the chain from Lua: still 200 nodes, so the refused call changed nothing, and the
  // deepest one can still work out its world position.
  EXPECT_EQ(Eval("(function() local t, n = root, 1 while t.childCount > 0 do t = t:GetChild(0) n = n + 1 end "
                 "return n .. ' ' .. t.position.x end)()"),
            "200 0.0");
  Step();
}

TEST_F(ScriptBindingsTest, TheSandboxRefusesEachForbiddenCall) {
  // The calls run unprotected, so a refusal shows as error text from Run. load itself only returns
  // nil for a precompiled chunk, which is why that case is wrapped in assert.
  for (const char* call : {"os.execute('true')", "io.open('/etc/passwd')", "package.loadlib('x', 'y')",
                           "dofile('/etc/passwd')", "loadfile('/etc/passwd')", "require('os')",
                           "assert(load(string.dump(function() end)))", "os.exit(1)", "os.getenv('HOME')",
                           "getmetatable(ResManager.GetResItem('x') or SceneObject.Find('Main')).__gc()",
                           "setmetatable(SceneObject.Find('Main'), {})"}) {
    EXPECT_NE(host.Run(call), "") << call;
  }
  // What stays allowed: require for modules the script has put in package.preload, load for source
  // text, and print, which joins its arguments with tabs and writes to the log at Info level.
  EXPECT_EQ(host.Run("package.preload.util = function() return {n = 7} end; assert(require('util').n == 7)"), "");
  EXPECT_EQ(host.Run("assert(load('return 1 + 1')() == 2)"), "");
  EXPECT_EQ(host.Run("print('hello', 1, nil)"), "");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "hello\t1\tnil"));
}

}  // namespace
}  // namespace hatchway

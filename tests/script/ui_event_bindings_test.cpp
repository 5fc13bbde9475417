// Script listeners on the engine's element events (a scroll view's position, a toggle's state, a
// text field's text), through the convertors of their callback types.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/scene/rect_transform.h"
#include "platform/lua/host_ref.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/toggle.h"
#include "support/script_host.h"

namespace hatchway {
namespace {

// On a screen-covering canvas: `toggle` (200 x 100 at the lower left), `field` (400 x 100 at
// (300, 0)) and `scroll`, a 400 x 400 view at (0, 1000) on an 800 px taller list, top in view.
class UiEventBindingsTest : public ::testing::Test {
 protected:
  // The canvas has to exist before the boxes, since Box uses it as the parent when none is given.
  // The script side needs an empty Init merely to start.
  void SetUp() override {
    host.Start("MainManager = {}\nfunction MainManager.Init() end\n");
    Engine& e = host.res.engine();
    canvas = e.scene.Create("Canvas", true);
    canvas->AddComponent<Canvas>();
    Publish("toggle", Box("Sound", 0, 0, 200, 100)->AddComponent<Toggle>());
    Publish("field", Box("Name", 300, 0, 400, 100)->AddComponent<InputField>());
    SceneObject* view = Box("View", 0, 1000, 400, 400);
    auto* scroll = view->AddComponent<ScrollRect>();
    // The view spans y 1000 to 1400 and the list y 200 to 1400, so their tops meet and 1200 - 400
    // = 800 px are left to scroll.
    scroll->content = static_cast<RectTransform*>(Box("List", 0, 200, 400, 1200, view)->transform());
    scroll->horizontal = false;
    Publish("scroll", scroll);
  }

  // Takes the lower-left corner, while the position set below is the centre. Box("Name", 300, 0,
  // 400, 100) is centred on (300 + 200, 0 + 50) = (500, 50), the point the tests tap to reach the
  // field.
  SceneObject* Box(const char* name, float x, float y, float w, float h, SceneObject* parent = nullptr) {
    SceneObject* obj = host.res.engine().scene.Create(name, true, (parent ? parent : canvas)->transform());
    auto* rt = static_cast<RectTransform*>(obj->transform());
    rt->sizeDelta = {w, h};
    rt->SetPosition({x + w / 2, y + h / 2, 0});
    obj->AddComponent<Image>();
    return obj;
  }
  // PushComponent leaves the script value on the stack and lua_setglobal takes it off, so the
  // stack ends level.
  void Publish(const char* global, Component* c) {
    PushComponent(host.L(), c);
    lua_setglobal(host.L(), global);
  }
  // Queues the input and then runs one frame of 1/60 s, so its listeners have been called on
  // return.
  void Feed(PointerInput in) {
    host.res.engine().events.Feed(in);
    host.res.engine().Step(1.0f / 60);
  }
  // The press is queued without a step, so press and release are handled in the same frame.
  void Tap(float x, float y) {
    host.res.engine().events.Feed({.action = PointerInput::Action::Press, .position = {x, y}});
    Feed({.action = PointerInput::Action::Release, .position = {x, y}});
  }
  std::string Eval(const std::string& expr) { return host.Eval(expr); }

  test::ScriptHost host;
  LogCapture log;
  SceneObject* canvas = nullptr;
};

// Sends a boolean, a string and a Vector2 through the three kinds of event. Each listener appends
// its kind and value to `got`, which is emptied between the parts so that the indexes start at 1
// again.
TEST_F(UiEventBindingsTest, ListenersGetTheValuesUnchanged) {
  ASSERT_EQ(host.Run(R"(
    got = {}
    local function note(kind) return function(v) got[#got + 1] = {kind, v} end end
    toggle.onValueChanged:AddListener(note("toggle"))
    field.onValueChanged:AddListener(note("edit"))
    field.onEndEdit:AddListener(note("end"))
    scroll.onValueChanged:AddListener(note("scroll"))
    function show(i)
      local kind, v = got[i][1], got[i][2]
      if type(v) == "table" then return kind .. string.format(" %s %.6f %.6f", getmetatable(v) == Vector2, v.x, v.y) end
      return kind .. " " .. math.type(v) .. tostring(v)
    end
  )"), "");
  // The centre of the toggle. The tap switches it on, and the first assignment after it switches
  // it off, giving the two entries true and false.
  Tap(100, 50);
  ASSERT_EQ(host.Run("toggle.isOn = false; toggle.isOn = false"), "");  // the second changes nothing
  EXPECT_EQ(Eval("#got .. ' ' .. type(got[1][2]) .. ' ' .. tostring(got[1][2]) .. ' ' .. tostring(got[2][2])"),
            "2 boolean true false");

  ASSERT_EQ(host.Run("got = {}"), "");
  // The tap gives the field the focus. Typing then makes entry 1, an "edit"; Enter makes entry 2,
  // the "end" with the same text; and the assignment from script makes entry 3, another "edit".
  Tap(500, 50);
  Feed({.action = PointerInput::Action::Type, .text = "你好 \xF0\x9F\x99\x82"});
  Feed({.action = PointerInput::Action::Enter});
  ASSERT_EQ(host.Run("field.text = 'a\\0b'"), "");
  EXPECT_EQ(Eval("got[1][2] == '\\u{4F60}\\u{597D} \\u{1F642}' and got[2][1] == 'end' and got[2][2] == got[1][2]"),
            "true");
  // The text has a zero byte in its middle, so a length of 3 shows that strings cross by length
  // and are not cut at the zero.
  EXPECT_EQ(Eval("#got[3][2] .. ' ' .. tostring(got[3][2] == 'a\\0b') .. ' ' .. field.text:len()"), "3 true 3");

  ASSERT_EQ(host.Run("got = {}"), "");
  // Points at the centre of the view. 40 px of the 800 px that can scroll are 0.05, which takes
  // the vertical position from 1 at the top to 0.95. The x value stays 0, and `show` also checks
  // that the value carries the Vector2 metatable.
  Feed({.action = PointerInput::Action::Wheel, .position = {200, 1200}, .scroll = {0, -1}});  // 40 px down the list
  EXPECT_EQ(Eval("#got .. ' ' .. show(1)"), "1 scroll true 0.000000 0.950000");
  EXPECT_EQ(Eval("string.format('%.2f', scroll.normalizedPosition.y)"), "0.95");
}

// Each removal takes away one registration, not both. Switching on calls onToggle twice and the
// other listener once; after one removal, switching off makes it 3 and 2; after the second,
// switching on again makes it 3 and 3. The event object is fetched afresh for some calls, and they
// still act on the same listener list.
TEST_F(UiEventBindingsTest, TheSameFunctionRemovesItsListener) {
  ASSERT_EQ(host.Run(R"(
    count, other = 0, 0
    function onToggle(on) count = count + 1 end
    local ev = toggle.onValueChanged
    ev:AddListener(onToggle)
    ev:AddListener(onToggle)
    toggle.onValueChanged:AddListener(function() other = other + 1 end)
    toggle.isOn = true
    toggle.onValueChanged:RemoveListener(onToggle)
    toggle.isOn = false
    toggle.onValueChanged:RemoveListener(function() end)  -- never added: nothing happens
    toggle.onValueChanged:RemoveListener(onToggle)
    toggle.isOn = true
  )"), "");
  EXPECT_EQ(Eval("count .. ' ' .. other"), "3 3");
  ASSERT_EQ(host.Run("toggle.onValueChanged:RemoveAllListeners(); toggle.isOn = false"), "");
  EXPECT_EQ(Eval("count .. ' ' .. other"), "3 3");
  // The event itself is argument 1 of a method call, so the listener is argument 2.
  EXPECT_NE(Eval("toggle.onValueChanged:AddListener(42)").find("bad argument #2"), std::string::npos);
}

// An error in the first listener must not keep the second from running, undo the typed text or
// stop the coroutine that counts frames.
TEST_F(UiEventBindingsTest, AFailingListenerIsLoggedAndTheFrameGoesOn) {
  ASSERT_EQ(host.Run(R"(
    after = 0
    field.onValueChanged:AddListener(function(text) error("no such name: " .. text) end)
    field.onValueChanged:AddListener(function() after = after + 1 end)
    frames = 0
    CoroutineManager.AddCoroutine(function() while true do frames = frames + 1; coroutine.yield() end end)
  )"), "");
  Tap(500, 50);
  Feed({.action = PointerInput::Action::Type, .text = "玩家"});
  // With the tap and the typing this is the third frame, hence the check for at least 3 below.
  host.res.engine().Step(1.0f / 60);
  const auto errors = log.Texts(LogLevel::Error);
  // Has to stop the test on failure, since errors[0] is read next.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no such name: 玩家"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("stack traceback"), std::string::npos) << errors[0];
  EXPECT_EQ(Eval("after .. ' ' .. field.text"), "1 玩家");
  EXPECT_EQ(Eval("frames >= 3"), "true");
}

// Script keeps the event while its toggle is destroyed and a frame passes. Using the event then
// raises a Lua error, and the toggle's own variable still prints, as a null one.
TEST_F(UiEventBindingsTest, TheEventOfADestroyedElementIsANullReference) {
  ASSERT_EQ(host.Run("ev = toggle.onValueChanged; SceneObject.Destroy(toggle.gameObject)"), "");
  host.res.engine().Step(1.0f / 60);
  const std::string error = host.Run("ev:AddListener(function() end)");
  EXPECT_NE(error.find("null reference"), std::string::npos) << error;
  EXPECT_EQ(Eval("toggle"), "Toggle: null");
}

}  // namespace
}  // namespace hatchway

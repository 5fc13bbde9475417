/*
 * Drives UI components and transform helpers from Lua and checks the results as a script sees
 * them. The fixture builds a small scene in the script host's engine and publishes the panel as a
 * Lua global. Each test runs a chunk that leaves its results in further globals, which Eval then
 * reads back as text. Input goes in as fed pointer events, with one engine step before the results
 * are read.
 */
#include <gtest/gtest.h>

#include "platform/engine/rect_transform.h"
#include "platform/script/host_ref.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_components.h"
#include "support/script_host.h"
#include "ui/ui_helper_components.h"

namespace hatchway {
namespace {

// A canvas over the screen with one 400 x 400 image at the lower left, "Panel", as `panel`.
class UiHelpersBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUiComponents();
    RegisterUiHelperComponents();
    host.Start("MainManager = {}\nfunction MainManager.Init() end\n");
    Engine& e = host.res.engine();
    auto* canvas = e.scene.Create("Canvas", true);
    canvas->AddComponent<Canvas>();
    panel = e.scene.Create("Panel", true, canvas->transform());
    auto* rt = static_cast<RectTransform*>(panel->transform());
    rt->sizeDelta = {400, 400};
    // Centred on (200, 200) with a size of 400, the panel spans 0 to 400 on both axes, so a tap at
    // (100, 150) hits it.
    rt->SetPosition({200, 200, 0});
    panel->AddComponent<Image>();
    PushSceneObject(host.L(), panel);
    lua_setglobal(host.L(), "panel");
  }
  std::string Eval(const std::string& expr) { return host.Eval(expr); }
  void Tap(float x, float y) {
    Engine& e = host.res.engine();
    e.events.Feed({.action = PointerInput::Action::Press, .position = {x, y}});
    e.events.Feed({.action = PointerInput::Action::Release, .position = {x, y}});
    e.Step(1.0f / 60);
  }

  test::ScriptHost host;
  SceneObject* panel = nullptr;
};

TEST_F(UiHelpersBindingsTest, AClickListenerHearsAFedTapWithItsEventDataUntilRemoved) {
  // An empty string from Run means that the chunk finished without an error.
  ASSERT_EQ(host.Run(R"(
    clicks, downs = {}, 0
    listener = panel:AddComponent("UIEventListener")
    function onClick(e)
      clicks[#clicks + 1] = string.format("%d,%d %s %d", e.position.x, e.position.y, e.target.name, e.clickCount)
    end
    listener:AddClickListener(onClick)
    listener:AddDownListener(function() downs = downs + 1 end)
  )"), "");
  Tap(100, 150);
  Tap(900, 900);  // beside it
  EXPECT_EQ(Eval("table.concat(clicks, '; ')"), "100,150 Panel 1");
  EXPECT_EQ(Eval("downs"), "1");
  // Removal needs the same function value that was added, which is why onClick is a named global.
  // The down listener stays, so the next tap raises downs to 2 while clicks keeps its one entry.
  ASSERT_EQ(host.Run("listener:RemoveClickListener(onClick); listener.isAllowThrough = true"), "");
  Tap(100, 150);
  EXPECT_EQ(Eval("#clicks .. ' ' .. downs .. ' ' .. tostring(listener.isAllowThrough)"), "1 2 true");
  EXPECT_NE(Eval("listener:AddClickListener(42)").find("bad argument"), std::string::npos);
}

TEST_F(UiHelpersBindingsTest, TransformUtilsOnNodesFromScript) {
  ASSERT_EQ(host.Run(R"(
    t = panel.transform
    TransformUtils.SetLocalPosition(t, 1, 2, 3)
    a = t.localPosition
    TransformUtils.SetLocalPosition(t, Vector3.new(4, 5, 6))
    TransformUtils.SetLocalScaleX(t, 2)
    TransformUtils.SetSizeDelta(t, 300, 100)
    copy = TransformUtils.Clone(t, "Copy")
    TransformUtils.SetAlpha(TransformUtils.FindComponent(t, "Image"), 0.25)
  )"), "");
  // The value read into a is a snapshot: it still holds 1, 2, 3 after the second SetLocalPosition.
  EXPECT_EQ(Eval("a.x .. ' ' .. a.y .. ' ' .. a.z"), "1.0 2.0 3.0");
  // The scale is returned only if the position matches; otherwise the expression gives false.
  EXPECT_EQ(Eval("t.localPosition == Vector3.new(4, 5, 6) and t.localScale.x"), "2.0");
  // The scale was set before Clone, so the copy carries it.
  EXPECT_EQ(Eval("copy.gameObject.name .. ' ' .. copy.localScale.x"), "Copy 2.0");
  EXPECT_EQ(Eval("panel:GetComponent('Image').color.a"), "0.25");
  EXPECT_EQ(Eval("TransformUtils.FindComponent(t, 'Image', 'NoChild')"), "nil");
  EXPECT_EQ(Eval("TransformUtils.GetActive(t)"), "true");
  // A script error comes back from Eval as text, so the message can be searched.
  EXPECT_NE(Eval("TransformUtils.SetLocalPositionX(nil, 1)").find("null reference"), std::string::npos);
}

}  // namespace
}  // namespace hatchway

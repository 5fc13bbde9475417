/*
 * Uses the UI helpers from Lua on a real scene: pointer listeners, the TransformUtils functions,
 * prefab instantiation, and layout groups. The fixture publishes one panel to script; the tests
 * change it with Lua chunks, feed input or step a frame where the effect needs one, and read the
 * result back as text through Eval. Run and Eval also return the text of Lua errors, and the
 * checks for refused arguments rely on that.
 */
#include <gtest/gtest.h>

#include "platform/bundle/prefab_asset.h"
#include "platform/engine/rect_transform.h"
#include "platform/script/host_ref.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/ui_components.h"
#include "support/script_host.h"
#include "ui/ui_helper_components.h"

namespace hatchway {
namespace {

// A canvas over the screen with one 400 x 400 image at the lower left, "Panel", as `panel`.
class UiHelpersBindingsTest : public ::testing::Test {
 protected:
  // Both registrations come before the host starts. The tests then create components by type name,
  // "UIEventListener" from script and "Button" or "Text" from prefab JSON.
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
    // The position is the centre of the panel, so 400 x 400 around (200, 200) covers 0 to 400 on
    // both axes.
    rt->SetPosition({200, 200, 0});
    panel->AddComponent<Image>();
    PushSceneObject(host.L(), panel);
    lua_setglobal(host.L(), "panel");
  }
  std::string Eval(const std::string& expr) { return host.Eval(expr); }
  // Press and release are fed before the single step, so one frame handles the whole tap.
  void Tap(float x, float y) {
    Engine& e = host.res.engine();
    e.events.Feed({.action = PointerInput::Action::Press, .position = {x, y}});
    e.events.Feed({.action = PointerInput::Action::Release, .position = {x, y}});
    e.Step(1.0f / 60);
  }

  test::ScriptHost host;
  SceneObject* panel = nullptr;
};

// The click and down listeners are separate lists on the same component: removing onClick leaves
// the down listener in place.
TEST_F(UiHelpersBindingsTest, AClickListenerHearsAFedTapWithItsEventDataUntilRemoved) {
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
  // Outside the 0 to 400 square, so neither counter moves.
  Tap(900, 900);  // beside it
  EXPECT_EQ(Eval("table.concat(clicks, '; ')"), "100,150 Panel 1");
  EXPECT_EQ(Eval("downs"), "1");
  ASSERT_EQ(host.Run("listener:RemoveClickListener(onClick); listener.isAllowThrough = true"), "");
  Tap(100, 150);
  // The second tap on the panel adds a down but no click. It also shows that the panel still hears
  // presses with isAllowThrough set.
  EXPECT_EQ(Eval("#clicks .. ' ' .. downs .. ' ' .. tostring(listener.isAllowThrough)"), "1 2 true");
  EXPECT_NE(Eval("listener:AddClickListener(42)").find("bad argument"), std::string::npos);
}

// SetLocalPosition takes either three numbers or a Vector3. The value `a` is read between the two
// calls and still holds 1, 2, 3 afterwards, so localPosition gives script a value of its own and
// not a view of the transform.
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
  EXPECT_EQ(Eval("a.x .. ' ' .. a.y .. ' ' .. a.z"), "1.0 2.0 3.0");
  EXPECT_EQ(Eval("t.localPosition == Vector3.new(4, 5, 6) and t.localScale.x"), "2.0");
  // The copy was made after the scale was set, so it carries the 2.
  EXPECT_EQ(Eval("copy.gameObject.name .. ' ' .. copy.localScale.x"), "Copy 2.0");
  EXPECT_EQ(Eval("panel:GetComponent('Image').color.a"), "0.25");
  // A child that isn't found gives nil, whereas a nil transform, as in the last check of this
  // test, raises an error.
  EXPECT_EQ(Eval("TransformUtils.FindComponent(t, 'Image', 'NoChild')"), "nil");
  EXPECT_EQ(Eval("TransformUtils.GetActive(t)"), "true");
  EXPECT_NE(Eval("TransformUtils.SetLocalPositionX(nil, 1)").find("null reference"), std::string::npos);
}

TEST_F(UiHelpersBindingsTest, APrefabIsInstantiatedUnderAParentAndCloneSaysWhereToGo) {
  const auto prefab = std::make_shared<PrefabAsset>(
      "prefabs/Reward.json", nlohmann::json::parse(R"({"name": "Reward", "rect": true,
        "transform": {"sizeDelta": [300, 200]}, "components": [{"type": "Button"}],
        "children": [{"name": "Title", "rect": true, "components": [{"type": "Text", "text": "+10"}]}]})"));
  PushObject(host.L(), prefab);
  lua_setglobal(host.L(), "prefab");
  ASSERT_EQ(host.Run(R"(
    reward = SceneObject.Instantiate(prefab, panel.transform)
    copy = SceneObject.Instantiate(reward)
  )"), "");
  EXPECT_EQ(Eval("reward.name .. ' ' .. reward.transform.parent.gameObject.name"), "Reward(Clone) Panel");
  EXPECT_EQ(Eval("reward.transform:Find('Title').gameObject:GetComponent('Text').text"), "+10");
  // Each instantiation appends "(Clone)" to the name it copies, so a copy of a copy has it twice.
  // Without a parent argument the copy has no parent, even though its source sits under the panel.
  EXPECT_EQ(Eval("copy.name .. ' ' .. tostring(copy.transform.parent)"), "Reward(Clone)(Clone) nil");
  EXPECT_NE(Eval("TransformUtils.Clone(prefab)").find("SceneObject.Instantiate(prefab, parent)"), std::string::npos);
  EXPECT_NE(Eval("SceneObject.Instantiate(42)").find("bad argument #1"), std::string::npos);
  // The transform is kept in `gone`, and the step after the Destroy lets a frame pass before it is
  // used as a parent.
  ASSERT_EQ(host.Run("gone = SceneObject.Create('Gone').transform; SceneObject.Destroy(gone.gameObject)"), "");
  host.res.Step();
  EXPECT_NE(Eval("SceneObject.Instantiate(prefab, gone)").find("under a destroyed parent"), std::string::npos);
}

// Settings are written and read back first, then bad values are tried, and last a frame is run to
// see the layout. As the rejected assignments come before that frame, the positions at the end
// also show that "UpperRight" and the padding survived them.
TEST_F(UiHelpersBindingsTest, LayoutGroupFieldsAreSetFromScriptAndTakeEffectInTheNextFrame) {
  // Every row is 100 x 50, the size the arithmetic at the end relies on.
  PushObject(host.L(), std::make_shared<PrefabAsset>("prefabs/Row.json", nlohmann::json::parse(R"({"name": "Row",
    "rect": true, "transform": {"sizeDelta": [100, 50]}, "components": [{"type": "Image"}]})")));
  lua_setglobal(host.L(), "row");
  ASSERT_EQ(host.Run(R"(
    list = panel:AddComponent("VerticalLayoutGroup")
    list.padding = {left = 10, right = 0, top = 20, bottom = 0}
    list.spacing = 5
    list.childAlignment = "UpperRight"
    first = SceneObject.Instantiate(row, panel.transform)
    second = SceneObject.Instantiate(row, panel.transform)
    grid = SceneObject.Create("Grid"):AddComponent("GridLayoutGroup")
    grid.cellSize = Vector2.new(64, 32)
    grid.constraint = "FixedColumnCount"
    grid.constraintCount = 3
  )"), "");
  // Padding and spacing come back as floats although script gave integers, while constraintCount
  // stays an integer: hence "20.0" but "3".
  EXPECT_EQ(Eval("list.padding.top .. ' ' .. list.spacing .. ' ' .. list.childAlignment"), "20.0 5.0 UpperRight");
  EXPECT_EQ(Eval("grid.cellSize.x .. ' ' .. grid.constraint .. ' ' .. grid.constraintCount"), "64.0 FixedColumnCount 3");
  // A rejected name gets an error that lists the accepted ones.
  EXPECT_NE(host.Run("list.childAlignment = 'Middle'").find("the alignments are UpperLeft"), std::string::npos);
  EXPECT_NE(host.Run("grid.constraint = 'Rows'").find("the constraints are Flexible, FixedColumnCount, FixedRowCount"),
            std::string::npos);
  EXPECT_NE(host.Run("list.padding = {left = 'x'}").find("padding.left must be a number"), std::string::npos);
  ASSERT_EQ(host.Run("fit = SceneObject.Create('Fit'):AddComponent('ContentSizeFitter'); fit.verticalFit = 'PreferredSize'"), "");
  // Only the vertical mode was set, so the horizontal one shows its default.
  EXPECT_EQ(Eval("fit.horizontalFit .. ' ' .. fit.verticalFit"), "Unconstrained PreferredSize");
  EXPECT_NE(host.Run("fit.verticalFit = 'Grow'").find("the fit modes are Unconstrained, PreferredSize"), std::string::npos);

  // In the 400 x 400 panel at the lower left: right-aligned, 20 down from its top, 5 apart.
  host.res.Step();
  auto corner = [&](const char* name) {
    // The comma expression pushes the global first and then yields the index -1, so ToHost reads
    // the value just pushed.
    auto* obj = ToHost<SceneObject>(host.L(), (lua_getglobal(host.L(), name), -1));
    lua_pop(host.L(), 1);
    // Corner 0 is the lower-left one in world space.
    const Vector3 c = static_cast<RectTransform*>(obj->transform())->GetWorldCorners()[0];
    return Vector2{c.x, c.y};
  };
  // Right-aligned without right padding, x is 400 - 100 = 300. The first row starts 20 below the
  // top, so its lower edge is 400 - 20 - 50 = 330; the second follows after the spacing, at 330 -
  // 5 - 50 = 275.
  EXPECT_EQ(corner("first"), (Vector2{300, 330}));
  EXPECT_EQ(corner("second"), (Vector2{300, 275}));
}

}  // namespace
}  // namespace hatchway

// Nested scroll views from scene data, driven by fed drags and wheel steps: which view scrolls.
#include "ui/custom_scroll_rect.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/scene_data.h"
#include "platform/ui/ui_components.h"
#include "support/ui_screen.h"
#include "ui/transform_utils.h"
#include "ui/ui_helper_components.h"

namespace hatchway {
namespace {

using Direction = CustomScrollRect::Direction;

// A 1000 x 1000 view over the screen's middle whose content, three times as long on its axis, is
// centred (room to scroll 1000 either way), holding the view inner, if any, in its middle.
std::string View(const std::string& name, const char* type, bool horizontal, const std::string& inner = "") {
  const std::string axis = horizontal ? R"("horizontal": true, "vertical": false)" : R"("horizontal": false, "vertical": true)";
  return R"({"name": ")" + name + R"(", "rect": true, "transform": {"sizeDelta": [1000, 1000]},
      "components": [{"type": "Image"}, {"type": ")" + type + R"(", )" + axis + R"(, "inertia": false,
                      "content": {"ref": ")" + name + R"(Content"}}],
      "children": [{"name": "Content", "id": ")" + name + R"(Content", "rect": true,
                    "transform": {"sizeDelta": )" + (horizontal ? "[3000, 1000]" : "[1000, 3000]") + R"(},
                    "children": [)" + inner + "]}]}";
}

class CustomScrollRectTest : public ::testing::Test {
 protected:
  CustomScrollRectTest() {
    RegisterUiComponents();
    RegisterUiHelperComponents();
  }

  void Build(const std::string& view) {
    const auto data = ParseSceneData(R"({"objects": [)" + view + "]}", "nested.json");
    for (auto* root : BuildSceneObjects(ui.engine.scene, data, "nested.json", ui.canvas)) ui.engine.scene.AwakeTree(root);
  }
  // How far a view's content has moved; path from the canvas, e.g. "Outer/Content/Inner".
  // A view moves its content by the content's anchored position.
  Vector2 Moved(const std::string& view) {
    return static_cast<RectTransform*>(ui.canvas->Find(view + "/Content"))->anchoredPosition;
  }
  CustomScrollRect* Custom(const std::string& view) {
    return ui.canvas->Find(view)->gameObject()->GetComponent<CustomScrollRect>();
  }
  // From the middle of the screen, five moves of step, then the release.
  void Drag(Vector2 step, int moves = 5) {
    Vector2 at{540, 960};
    ui.Press(at.x, at.y);
    for (int i = 0; i < moves; ++i) {
      at = at + step;
      ui.Move(at.x, at.y);
    }
    ui.Release(at.x, at.y);
  }

  test::UiScreen ui;
};

constexpr const char* kInner = "Outer/Content/Inner";

TEST_F(CustomScrollRectTest, AStripInAPageScrollsOnlyDragsAlongItsOwnAxis) {
  Build(View("Outer", "CustomScrollRect", false, View("Inner", "CustomScrollRect", true)));
  EXPECT_EQ(Custom(kInner)->m_Parent.get(), Custom("Outer"));
  EXPECT_EQ(Custom("Outer")->m_Parent.get(), nullptr);
  EXPECT_EQ(Custom(kInner)->m_Direction, Direction::Horizontal);
  EXPECT_EQ(Custom("Outer")->m_Direction, Direction::Vertical);

  Drag({10, 3});  // mostly sideways: the strip
  EXPECT_EQ(Moved(kInner), (Vector2{50, 0}));
  EXPECT_EQ(Moved("Outer"), (Vector2{}));

  Drag({3, 10});  // mostly upwards: the page, for the whole drag, its end included
  EXPECT_EQ(Moved(kInner), (Vector2{50, 0}));
  EXPECT_EQ(Moved("Outer"), (Vector2{0, 50}));
  EXPECT_EQ(Custom(kInner)->m_BeginDragDirection, Direction::Vertical);
  EXPECT_FALSE(Custom("Outer")->dragging());
  EXPECT_FALSE(Custom(kInner)->dragging());

  Drag({5, 5});  // equal: upwards; the drag begins at the second move, past the threshold
  EXPECT_EQ(Moved(kInner), (Vector2{50, 0}));
  EXPECT_EQ(Moved("Outer"), (Vector2{0, 70}));
}

TEST_F(CustomScrollRectTest, ThreeNestedViewsJudgeAHandedOnDragAtEachLevel) {
  // Upright, sideways, upright: a sideways drag on the inner one stops at the middle one.
  Build(View("Outer", "CustomScrollRect", false,
             View("Middle", "CustomScrollRect", true, View("Inner", "CustomScrollRect", false))));
  Drag({10, 3});
  EXPECT_EQ(Moved("Outer/Content/Middle/Content/Inner"), (Vector2{}));
  EXPECT_EQ(Moved("Outer/Content/Middle"), (Vector2{50, 0}));
  EXPECT_EQ(Moved("Outer"), (Vector2{}));
}

TEST_F(CustomScrollRectTest, ThreeNestedViewsHandAnUprightDragThroughTheMiddleToTheOuter) {
  Build(View("Outer", "CustomScrollRect", false,
             View("Middle", "CustomScrollRect", true, View("Inner", "CustomScrollRect", true))));
  Drag({3, 10});
  EXPECT_EQ(Moved("Outer/Content/Middle/Content/Inner"), (Vector2{}));
  EXPECT_EQ(Moved("Outer/Content/Middle"), (Vector2{}));
  EXPECT_EQ(Moved("Outer"), (Vector2{0, 50}));
}

TEST_F(CustomScrollRectTest, InsideAPlainScrollViewItIsAPlainScrollView) {
  Build(View("Outer", "ScrollRect", false, View("Inner", "CustomScrollRect", true)));
  EXPECT_EQ(Custom(kInner)->m_Parent.get(), nullptr);
  Drag({3, 10});  // across its axis: it still takes the drag, and moves by the sideways part
  EXPECT_EQ(Moved(kInner), (Vector2{15, 0}));
  EXPECT_EQ(Moved("Outer"), (Vector2{}));
  ui.Wheel(540, 960, 0, -1);
  EXPECT_EQ(Moved(kInner), (Vector2{15 + 40, 0}));
  EXPECT_EQ(Moved("Outer"), (Vector2{}));
}

TEST_F(CustomScrollRectTest, TheWheelFollowsTheAxisOfTheLastDrag) {
  // An upright list in a sideways pager: before any drag the wheel goes to the pager.
  Build(View("Outer", "CustomScrollRect", true, View("Inner", "CustomScrollRect", false)));
  ui.Wheel(540, 960, 0, -1);
  EXPECT_EQ(Moved("Outer"), (Vector2{40, 0}));
  EXPECT_EQ(Moved(kInner), (Vector2{}));
  Drag({3, 10});  // the list's own axis
  ui.Wheel(540, 960, 0, -1);
  EXPECT_EQ(Moved(kInner), (Vector2{0, 50 + 40}));
  Drag({10, 3});  // handed to the pager
  ui.Wheel(540, 960, 0, -1);
  EXPECT_EQ(Moved("Outer"), (Vector2{40 + 50 + 40, 0}));
  EXPECT_EQ(Moved(kInner), (Vector2{0, 90}));
}

TEST_F(CustomScrollRectTest, AnEnclosingViewDestroyedLeavesTheInnerOneScrollingByItself) {
  Build(View("Outer", "CustomScrollRect", false, View("Inner", "CustomScrollRect", true)));
  // Gone in the middle of a drag that was handed to it: the rest of the drag moves nothing.
  Vector2 at{540, 960};
  ui.Press(at.x, at.y);
  for (int i = 0; i < 2; ++i) ui.Move(at.x += 3, at.y += 10);
  SceneObject::Destroy(Custom("Outer"));
  ui.Step();
  for (int i = 0; i < 3; ++i) ui.Move(at.x += 3, at.y += 10);
  ui.Release(at.x, at.y);
  EXPECT_EQ(Custom(kInner)->m_Parent.get(), nullptr);
  EXPECT_EQ(Moved("Outer"), (Vector2{0, 20}));
  EXPECT_EQ(Moved(kInner), (Vector2{}));

  Drag({3, 10});  // now a plain view: it takes the drag itself
  EXPECT_EQ(Moved(kInner), (Vector2{15, 0}));
}

TEST_F(CustomScrollRectTest, AViewScrollingBothWaysCountsAsHorizontal) {
  Build(View("Outer", "CustomScrollRect", false,
             R"({"name": "Both", "rect": true, "components": [{"type": "CustomScrollRect"}]})"));
  auto* both = Custom("Outer/Content/Both");
  EXPECT_TRUE(both->horizontal && both->vertical);
  EXPECT_EQ(both->m_Direction, Direction::Horizontal);
  EXPECT_EQ(both->m_Parent.get(), Custom("Outer"));
}

// A strip cloned next to itself wakes in the page, so it hands upright drags on like the original.
TEST_F(CustomScrollRectTest, ACloneOfAStripFindsThePageAroundIt) {
  Build(View("Outer", "CustomScrollRect", false, View("Inner", "CustomScrollRect", true)));
  Transform* copy = TransformUtils::Clone(ui.canvas->Find(kInner), "Copy");
  EXPECT_EQ(copy->gameObject()->GetComponent<CustomScrollRect>()->m_Parent.get(), Custom("Outer"));
  EXPECT_EQ(copy->gameObject()->GetComponent<CustomScrollRect>()->content.get(), copy->GetChild(0));
}

}  // namespace
}  // namespace hatchway

// The engine's scroll view driven by fed pointer input: content follows the finger on the enabled
// axes, stays within its bounds, glides after a fling and answers the wheel.
#include "platform/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/rect_mask.h"
#include "support/ui_screen.h"

namespace hatchway {
namespace {

class ScrollRectTest : public ::testing::Test {
 protected:
  // A 400 x 400 view at (100, 100) holding a 400 x 1200 list whose top is at the view's top.
  ScrollRectTest() {
    view = ui.Box("View", 100, 100, 400, 400);
    content = ui.Box("Content", 100, -700, 400, 1200, view);
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
  }

  // The content's lower left corner on the screen.
  Vector2 Corner() const {
    const auto c = content->GetWorldCorners()[0];
    return {c.x, c.y};
  }
  // Press at (300, 300), move by each step, one frame each, then release where it is.
  void Drag(std::initializer_list<Vector2> steps) {
    Vector2 at{300, 300};
    ui.Press(at.x, at.y);
    for (Vector2 s : steps) {
      at = at + s;
      ui.Move(at.x, at.y);
    }
    ui.Release(at.x, at.y);
  }

  test::UiScreen ui;
  RectTransform* view;
  RectTransform* content;
  ScrollRect* scroll;
};

TEST_F(ScrollRectTest, ContentFollowsTheDragOnItsAxisWithinItsBounds) {
  scroll->inertia = false;
  Drag({{0, 15}, {30, 25}});  // the sideways part is not its axis
  EXPECT_EQ(Corner(), (Vector2{100, -660}));
  EXPECT_EQ(content->anchoredPosition, (Vector2{0, 40}));  // moved with it
  Drag({{0, -15}, {0, -200}});  // past the top: stops with the list's top at the view's top
  EXPECT_EQ(Corner(), (Vector2{100, -700}));
  Drag({{0, 15}, {0, 2000}});  // past the bottom
  EXPECT_EQ(Corner(), (Vector2{100, 100}));
  EXPECT_EQ(scroll->velocity, (Vector2{}));
  for (int i = 0; i < 10; ++i) ui.Step();
  EXPECT_EQ(Corner(), (Vector2{100, 100}));
}

TEST_F(ScrollRectTest, AViewWithoutAMaskOfItsOwnGetsOneAndClipsItsContent) {
  EXPECT_NE(view->gameObject()->GetComponent<RectMask>(), nullptr);
  std::vector<RaycastResult> hits;
  ui.engine.events.RaycastAll({300, 50}, hits);  // below the view, on the list
  for (const auto& hit : hits) EXPECT_NE(hit.gameObject.get(), content->gameObject());
  ui.engine.events.RaycastAll({300, 300}, hits);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().gameObject.get(), content->gameObject());
}

TEST_F(ScrollRectTest, AFlingGlidesSlowerAndSlowerAndStops) {
  Drag({{0, 15}, {0, 20}, {0, 20}});  // 20 px in the last frame of 1/64 s
  const float released = Corner().y;
  EXPECT_FLOAT_EQ(released, -645);
  EXPECT_FLOAT_EQ(scroll->velocity.y, 20 * 64);
  ui.Step();
  const float first = Corner().y - released;
  ui.Step();
  const float second = Corner().y - released - first;
  EXPECT_GT(first, 0);
  EXPECT_LT(second, first);
  for (int i = 0; i < 64 * 10 && scroll->velocity != Vector2{}; ++i) ui.Step();
  EXPECT_EQ(scroll->velocity, (Vector2{}));
  const float rest = Corner().y;
  EXPECT_GT(rest, released + 20 * 64 * 0.3f);  // it went on a good way
  ui.Step();
  EXPECT_EQ(Corner().y, rest);

  // A finger held still before the release leaves nothing to glide on.
  ui.Press(300, 300);
  ui.Move(300, 340);
  ui.Step();
  ui.Release(300, 340);
  EXPECT_EQ(scroll->velocity, (Vector2{}));
}

TEST_F(ScrollRectTest, TheWheelScrollsAStepAtATime) {
  ui.Wheel(300, 300, 0, -1);  // towards the user: further down the list
  EXPECT_EQ(Corner(), (Vector2{100, -660}));
  ui.Wheel(300, 300, 0, 3);  // and back up, no further than the top
  EXPECT_EQ(Corner(), (Vector2{100, -700}));

  // A view that scrolls sideways only takes the wheel as sideways.
  content->sizeDelta = {1200, 400};
  content->SetPosition({700, 300, 0});  // its left edge at the view's left edge
  scroll->horizontal = true;
  scroll->vertical = false;
  ui.Wheel(300, 300, 0, 2);
  EXPECT_EQ(Corner(), (Vector2{20, 100}));
}

TEST_F(ScrollRectTest, SmallContentStaysInside) {
  content->sizeDelta = {400, 200};
  content->SetPosition({300, 400, 0});  // y from 300 to 500, at the view's top
  scroll->inertia = false;
  Drag({{0, 15}, {0, 100}});
  EXPECT_EQ(Corner(), (Vector2{100, 300}));
  Drag({{0, -15}, {0, -1000}});
  EXPECT_EQ(Corner(), (Vector2{100, 100}));

}

TEST_F(ScrollRectTest, AScaledViewStillFollowsTheFinger) {
  auto* holder = ui.Empty("Holder", 0, 0, 1080, 1920);
  holder->localScale = {0.5f, 0.5f, 1};
  view->SetParent(holder, false);  // half size on the screen
  scroll->inertia = false;
  const auto corner = view->GetWorldCorners()[0];
  const Vector2 at{corner.x + 50, corner.y + 50};
  const float before = Corner().y;
  ui.Press(at.x, at.y);
  ui.Move(at.x, at.y + 15);
  ui.Move(at.x, at.y + 45);
  ui.Release(at.x, at.y + 45);
  EXPECT_FLOAT_EQ(Corner().y - before, 45);
}

TEST_F(ScrollRectTest, EveryMoveOfTheContentReportsItsNormalizedPosition) {
  std::vector<Vector2> seen;
  scroll->onValueChanged += EventOf<Vector2>::Listener::From([&](Vector2 p) { seen.push_back(p); });
  EXPECT_EQ(scroll->normalizedPosition(), (Vector2{0, 1}));  // the list's top in view
  scroll->inertia = false;
  Drag({{0, 15}, {0, 25}});  // 800 px of room: up by 15, then by 25 more
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FLOAT_EQ(seen[0].y, 1 - 15.0f / 800);
  EXPECT_FLOAT_EQ(seen[1].y, 1 - 40.0f / 800);
  EXPECT_EQ(seen[1].x, 0);  // no room sideways

  seen.clear();
  Drag({{0, 15}, {0, 2000}});  // clamped at the bottom of the list
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), (Vector2{0, 0}));
  seen.clear();
  Drag({{0, 15}});  // held against the bound: nothing moves, nothing is reported
  EXPECT_TRUE(seen.empty());

  ui.Wheel(300, 300, 0, 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FLOAT_EQ(seen[0].y, 40.0f / 800);

  // The glide after a fling reports each frame until it stops.
  scroll->inertia = true;
  seen.clear();
  Drag({{0, -15}, {0, -20}, {0, -20}});
  const std::size_t dragged = seen.size();
  for (int i = 0; i < 64 * 10 && scroll->velocity != Vector2{}; ++i) ui.Step();
  ASSERT_GT(seen.size(), dragged + 2);
  for (std::size_t i = dragged; i < seen.size(); ++i) EXPECT_GT(seen[i].y, seen[i - 1].y) << i;
  const std::size_t stopped = seen.size();
  ui.Step();
  EXPECT_EQ(seen.size(), stopped);
}

TEST_F(ScrollRectTest, ACopyScrollsItsOwnContent) {
  scroll->onValueChanged += EventOf<Vector2>::Listener::From([](Vector2) {});
  auto* copy = SceneObject::Instantiate(*view->gameObject(), ui.canvas);
  auto* copied = copy->GetComponent<ScrollRect>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->content.get(), copy->transform()->GetChild(0));
  EXPECT_FALSE(copied->horizontal);
  EXPECT_TRUE(copied->onValueChanged.Empty());
  EXPECT_EQ(scroll->content.get(), content);
}

}  // namespace
}  // namespace hatchway

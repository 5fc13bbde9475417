/*
 * Checks how transforms combine position, rotation and scale through their parents, how
 * reparenting and sibling order behave, and how a rectangle follows from anchors and offsets.
 * Tests build small trees in the fixture's engine, change local values and compare the world
 * values worked out from them, then go the other way.
 */
#include "platform/scene/transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/scene/rect_transform.h"

namespace hatchway {
namespace {

// Rotations and divisions leave small float errors, so each component has a tolerance.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
 protected:
  Transform* Node(const char* name, Transform* parent = nullptr) { return engine.scene.Create(name, false, parent)->transform(); }
  Engine engine;
};

// The parent's offset (1, 1) is scaled to (2, 1) and added to 10, giving (12, 1).
TEST_F(TransformTest, WorldPositionThroughParents) {
  auto* grand = Node("Grand");
  auto* parent = Node("Parent", grand);
  auto* child = Node("Child", parent);
  grand->localPosition = {10, 0, 0};
  grand->localScale = {2, 1, 1};
  parent->localPosition = {1, 1, 0};
  parent->SetLocalEulerAngles({0, 0, 90});
  child->localPosition = {1, 0, 0};
  // The child's offset turns with its parent to +y, where the grandparent's x scale does not apply.
  ExpectNear(parent->position(), {12, 1, 0});
  ExpectNear(child->position(), {12, 2, 0});

  child->SetPosition({4, 5, 6});
  ExpectNear(child->position(), {4, 5, 6});
  // Back through the chain: (4, 5) less the grandparent's 10 and divided by its scale is (-3, 5),
  // less the parent's (1, 1) is (-4, 4), and turned back by 90 degrees is (4, 4).
  ExpectNear(child->localPosition, {4, 4, 6});
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
  auto* parent = Node("Parent");
  parent->localPosition = {5, 0, 0};
  parent->localScale = {2, 2, 2};
  auto* stays = Node("Stays");
  auto* local = Node("Local");
  stays->localPosition = local->localPosition = {1, 1, 1};

  stays->SetParent(parent);  // keeps its world position by default
  local->SetParent(parent, false);
  ExpectNear(stays->position(), {1, 1, 1});
  // To stay at world 1, x becomes (1 - 5) / 2 = -2, y and z 1 / 2, and the scale halves to cancel
  // the parent's 2.
  ExpectNear(stays->localPosition, {-2, 0.5f, 0.5f});
  ExpectNear(stays->localScale, {0.5f, 0.5f, 0.5f});
  ExpectNear(local->localPosition, {1, 1, 1});
  // With false the local values are kept, so the node moves: 5 + 1 * 2 = 7.
  ExpectNear(local->position(), {7, 2, 2});

  // Accepting this would close the tree into a loop.
  parent->SetParent(stays);  // under its own child: refused
  EXPECT_EQ(parent->parent(), nullptr);
}

TEST_F(TransformTest, SiblingIndex) {
  auto* parent = Node("Parent");
  auto* a = Node("A", parent);
  auto* b = Node("B", parent);
  auto* c = Node("C", parent);
  // One-letter names let the child order be read as a word.
  auto order = [&] {
    std::string s;
    for (auto* t : parent->children()) s += t->gameObject()->name;
    return s;
  };
  EXPECT_EQ(c->GetSiblingIndex(), 2);
  c->SetSiblingIndex(0);
  EXPECT_EQ(order(), "CAB");
  c->SetSiblingIndex(99);  // clamped to the last place
  EXPECT_EQ(order(), "ABC");
  a->SetAsLastSibling();
  EXPECT_EQ(order(), "BCA");
  b->SetParent(nullptr);
  EXPECT_EQ(order(), "CA");
  EXPECT_EQ(a->GetSiblingIndex(), 1);
}

// The first row is what the test sets, the second what must follow from it.
struct RectCase {
  Vector2 anchorMin, anchorMax, offsetMin, offsetMax;
  Vector2 sizeDelta, anchoredPosition, rectSize;
};

TEST_F(TransformTest, RectOffsetsAnchorsAndSize) {
  // The canvas has no parent, so its sizeDelta is its whole size.
  auto* canvas = SceneObject::Create("Canvas", true)->transform();
  static_cast<RectTransform*>(canvas)->sizeDelta = {800, 600};
  const RectCase cases[] = {
      // stretched over the parent, 10 in from every side
      {{0, 0}, {1, 1}, {10, 10}, {-10, -10}, {-20, -20}, {0, 0}, {780, 580}},
      // fills the parent exactly
      {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {800, 600}},
      // fixed 100 x 50 box anchored at the centre, moved right by 30
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {-20, -25}, {80, 25}, {100, 50}, {30, 0}, {100, 50}},
      // the top half
      {{0, 0.5f}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {800, 300}},
  };
  for (const auto& c : cases) {
    auto* rt = static_cast<RectTransform*>(SceneObject::Create("Node", true)->transform());
    rt->SetParent(canvas, false);
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->SetOffsetMin(c.offsetMin);
    // Setting one corner must leave the other in place, which the read-back of both below
    // confirms.
    rt->SetOffsetMax(c.offsetMax);
    // sizeDelta is the size beyond the anchors' span: 780 - 800 = -20 when stretched, the full 100
    // when the anchors meet. The position is taken at the middle: -20 + 100 / 2 = 30.
    EXPECT_EQ(rt->sizeDelta, c.sizeDelta);
    EXPECT_EQ(rt->anchoredPosition, c.anchoredPosition);
    EXPECT_EQ(rt->offsetMin(), c.offsetMin);
    EXPECT_EQ(rt->offsetMax(), c.offsetMax);
    EXPECT_EQ(rt->rect().size(), c.rectSize);
  }
}

}  // namespace
}  // namespace hatchway

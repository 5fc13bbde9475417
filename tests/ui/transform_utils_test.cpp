/*
 * Runs each TransformUtils helper on small scenes built in code and reads the resulting
 * transforms, tree order, components or log back. The fixture owns an engine and an 800 x 600
 * canvas at the root, under which most tests hang their nodes. Tests about activation add a Switch
 * component, whose enable and disable calls reach the fixture's trace through a shared static
 * pointer, so they clear the trace after setting up and before the call they measure. Setters and
 * scaling are checked from tables of cases, with a fresh node for each.
 */
#include "ui/transform_utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/scene/rect_transform.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace hatchway {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes "<object>:<event>" for its enable and disable calls.
struct Switch : Copyable<Switch> {
  // Static because the scene makes the components, which leaves no place to hand each one a
  // target. While it is null the calls are not recorded.
  static inline std::vector<std::string>* trace = nullptr;
  // Tells whether a lookup reached the right component and whether a copy took over the field's
  // value.
  int tag = 0;
  void OnEnable() override { if (trace) trace->push_back(name() + ":OnEnable"); }
  void OnDisable() override { if (trace) trace->push_back(name() + ":OnDisable"); }
};

class TransformUtilsTest : public ::testing::Test {
 protected:
  TransformUtilsTest() {
    Switch::trace = &trace;
    canvas = Rect("Canvas");
    canvas->sizeDelta = {800, 600};
  }
  // The body runs before the members go, and trace goes before engine, being declared after it.
  // Without the reset, a disable call made while the engine is torn down would write to a
  // destroyed vector.
  ~TransformUtilsTest() override { Switch::trace = nullptr; }

  // The cast is unchecked: it relies on the true passed to Create, which makes the object a
  // user-interface node with a RectTransform. Without a parent the node is a root, as the canvas
  // is.
  RectTransform* Rect(const char* name, Transform* parent = nullptr) {
    return static_cast<RectTransform*>(engine.scene.Create(name, true, parent)->transform());
  }
  // Names in sibling order, a space after each one, so expected strings end in a space too.
  static std::string Children(Transform* parent) {
    std::string s;
    for (auto* c : parent->children()) s += c->gameObject()->name + " ";
    return s;
  }

  Engine engine;
  std::vector<std::string> trace;
  RectTransform* canvas;
};

// One row of the setter table. The reader widens two-component values to a Vector3 with z 0, so a
// single comparison covers the component that was set and those that must stay.
struct SetterCase {
  const char* name;
  std::function<void(Transform*)> set;
  std::function<Vector3(Transform*)> read;
  Vector3 expected;
};

TEST_F(TransformUtilsTest, OneComponentSettersKeepTheOthers) {
  auto* parent = Rect("Parent", canvas);
  parent->localPosition = {100, 0, 0};
  const SetterCase cases[] = {
      {"local position y", [](Transform* t) { TransformUtils::SetLocalPositionY(t, 5); },
       [](Transform* t) { return t->localPosition; }, {1, 5, 3}},
      // The anchored position places the node too: 20 up.
      {"world position x", [](Transform* t) { TransformUtils::SetPositionX(t, 150); },
       [](Transform* t) { return t->position(); }, {150, 22, 3}},
      {"local scale z", [](Transform* t) { TransformUtils::SetLocalScaleZ(t, 9); },
       [](Transform* t) { return t->localScale; }, {1, 2, 9}},
      {"anchored position x", [](Transform* t) { TransformUtils::SetAnchoredPositionX(t, 7); },
       [](Transform* t) { auto v = static_cast<RectTransform*>(t)->anchoredPosition; return Vector3{v.x, v.y, 0}; },
       {7, 20, 0}},
      {"size delta y", [](Transform* t) { TransformUtils::SetSizeDeltaY(t, 44); },
       [](Transform* t) { auto v = static_cast<RectTransform*>(t)->sizeDelta; return Vector3{v.x, v.y, 0}; },
       {30, 44, 0}},
  };
  // Each case starts from a new node with the same values, so no setter sees the result of
  // another. In the world position case y is 22: 2 from the local position plus 20 from the
  // anchored one. The local position itself still reads 2 there, hence 3 and 1 unchanged in the
  // first case.
  for (const auto& c : cases) {
    auto* node = Rect("Node", parent);
    node->localPosition = {1, 2, 3};
    node->localScale = {1, 2, 3};
    node->anchoredPosition = {10, 20};
    node->sizeDelta = {30, 40};
    c.set(node);
    EXPECT_EQ(c.read(node), c.expected) << c.name;
  }
}

// A node without a RectTransform gets one warning from each of the three calls and keeps its
// scale, where ScaleTo would otherwise have written a new one.
TEST_F(TransformUtilsTest, UserInterfaceHelpersLeaveOtherNodesAlone) {
  LogCapture log;
  auto* plain = SceneObject::Create("Plain")->transform();
  TransformUtils::SetSizeDelta(plain, 1, 2);
  TransformUtils::ScaleTo(plain, 300, 300);
  TransformUtils::LayoutExpand(plain);
  EXPECT_EQ(plain->localScale, Vector3::one());
  EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "TransformUtils.ScaleTo: Plain is not a user-interface node"));
}

struct ScaleCase {
  Vector2 size;
  float width, height;
  Vector3 scale;
};

// The larger of the two ratios scales both x and y, so the box is covered and the proportions
// stay. For 100 x 50 into 300 x 300 the ratios are 3 and 6; 6 gives 600 x 300, while 3 would leave
// half the height bare. A side of zero is left out of the choice.
TEST_F(TransformUtilsTest, ScaleToCoversTheBox) {
  const ScaleCase cases[] = {
      {{100, 50}, 300, 300, {6, 6, 1}},
      {{100, 50}, 300, 100, {3, 3, 1}},
      {{200, 100}, 100, 25, {0.5f, 0.5f, 1}},
      {{0, 50}, 300, 100, {2, 2, 1}},  // a zero width gives no ratio
      {{0, 0}, 300, 100, {1, 1, 1}},   // nothing to go by: unchanged
  };
  for (const auto& c : cases) {
    auto* node = Rect("Bg", canvas);
    node->sizeDelta = c.size;
    TransformUtils::ScaleTo(node, c.width, c.height);
    EXPECT_EQ(node->localScale, c.scale) << c.size.x << "x" << c.size.y << " to " << c.width << "x" << c.height;
    // The covering comes from the scale alone; the node's own size must not change.
    EXPECT_EQ(node->sizeDelta, c.size);
  }
}

// The anchors are a centred point, a full stretch and an uneven part of the parent. Position, size
// and scale all start away from the expected values, so a pass means LayoutExpand wrote them. The
// resulting rectangle is compared instead of sizeDelta, which leaves open how the size is reached.
TEST_F(TransformUtilsTest, LayoutExpandFillsTheParentFromAnyAnchors) {
  const Vector2 anchors[][2] = {{{0.5f, 0.5f}, {0.5f, 0.5f}}, {{0, 0}, {1, 1}}, {{0.2f, 0.7f}, {0.3f, 0.9f}}};
  for (const auto& a : anchors) {
    auto* node = Rect("Node", canvas);
    node->anchorMin = a[0];
    node->anchorMax = a[1];
    node->anchoredPosition = {13, -7};
    node->sizeDelta = {55, 66};
    node->localScale = {2, 3, 4};
    TransformUtils::LayoutExpand(node);
    EXPECT_EQ(node->rect().size(), canvas->rect().size());
    EXPECT_EQ(node->anchoredPosition, (Vector2{0, 0}));
    EXPECT_EQ(node->localScale, Vector3::one());
  }
}

TEST_F(TransformUtilsTest, SetActiveOnlyOnAChangeAndGetActiveIsTheOwnFlag) {
  auto* panel = Rect("Panel", canvas);
  auto* button = Rect("Button", panel);
  button->gameObject()->AddComponent<Switch>();
  // Drops whatever adding the component recorded, so that only the calls below count.
  trace.clear();
  TransformUtils::SetActive(button, true);
  EXPECT_THAT(trace, IsEmpty());
  TransformUtils::SetActive(button, false);
  TransformUtils::SetActive(button, false);
  EXPECT_THAT(trace, ElementsAre("Button:OnDisable"));
  TransformUtils::SetActive(button, true);

  // The button was switched on again just above, so its own flag and its state in the hierarchy
  // now differ, and GetActive has to report the flag.
  panel->gameObject()->SetActive(false);
  EXPECT_TRUE(TransformUtils::GetActive(button));
  EXPECT_FALSE(button->gameObject()->activeInHierarchy());
}

// The order matters: off first, then on, which leaves the panel active as it was.
TEST_F(TransformUtilsTest, ReactiveRunsDisableAndEnableAgain) {
  auto* panel = Rect("Panel", canvas);
  panel->gameObject()->AddComponent<Switch>();
  trace.clear();
  TransformUtils::Reactive(panel);
  EXPECT_THAT(trace, ElementsAre("Panel:OnDisable", "Panel:OnEnable"));
  EXPECT_TRUE(panel->gameObject()->activeSelf());
}

// The sibling called Last shows that the copy is inserted behind its target and not appended to
// the list. Field values and children come along, and the name gets "(Clone)" unless one is given.
TEST_F(TransformUtilsTest, CloneGoesDirectlyAfterTheTarget) {
  auto* list = Rect("List", canvas);
  auto* first = Rect("Item", list);
  Rect("Last", list);
  first->anchoredPosition = {5, -40};
  first->sizeDelta = {200, 30};
  first->localScale = {0.5f, 0.5f, 1};
  first->gameObject()->AddComponent<Switch>()->tag = 3;
  Rect("Label", first);

  auto* copy = TransformUtils::Clone(first);
  EXPECT_EQ(Children(list), "Item Item(Clone) Last ");
  EXPECT_EQ(copy->parent(), list);
  auto* rc = static_cast<RectTransform*>(copy);
  EXPECT_EQ(rc->anchoredPosition, first->anchoredPosition);
  EXPECT_EQ(rc->sizeDelta, first->sizeDelta);
  EXPECT_EQ(rc->localScale, first->localScale);
  EXPECT_EQ(copy->gameObject()->GetComponent<Switch>()->tag, 3);
  EXPECT_EQ(Children(copy), "Label ");

  // Cloning the copy puts the new node after the copy, not after the first item.
  TransformUtils::Clone(copy, "Named");
  EXPECT_EQ(Children(list), "Item Item(Clone) Named Last ");
}

// A copy starts where its original is, so the move under the parent leaves it on the target.
TEST_F(TransformUtilsTest, CloneLandsOnTheTargetUnderAMovedTurnedScaledParent) {
  for (bool rect : {false, true}) {
    SCOPED_TRACE(rect ? "user-interface node" : "plain node");
    auto* parent = engine.scene.Create("Parent", rect, canvas)->transform();
    parent->localPosition = {100, -20, 5};
    parent->SetLocalEulerAngles({0, 0, 90});
    parent->localScale = {2, 2, 1};
    auto* target = engine.scene.Create("Item", rect, parent)->transform();
    target->localPosition = {1, 2, 3};
    target->SetLocalEulerAngles({0, 0, 30});

    auto* copy = TransformUtils::Clone(target);
    // Turning by 90 and 30 degrees brings rounding, so positions and angles are compared within a
    // thousandth on each axis. The scale is compared exactly.
    auto near = [](Vector3 a, Vector3 b) {
      return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f && std::abs(a.z - b.z) < 1e-3f;
    };
    EXPECT_TRUE(near(copy->localPosition, target->localPosition));
    EXPECT_TRUE(near(copy->position(), target->position()));
    EXPECT_TRUE(near(copy->localEulerAngles(), target->localEulerAngles()));
    EXPECT_EQ(copy->localScale, target->localScale);
  }
}

// Only the named node is searched. A path that leads nowhere and a node that lacks the component
// both give null, so callers cannot tell the two apart.
TEST_F(TransformUtilsTest, FindComponentOnTheNodeOrAtAPath) {
  auto* panel = Rect("Panel", canvas);
  auto* title = Rect("Title", Rect("Header", panel));
  title->gameObject()->AddComponent<Switch>()->tag = 1;
  EXPECT_EQ(TransformUtils::FindComponent<Switch>(panel), nullptr);  // not in the children
  EXPECT_EQ(TransformUtils::FindComponent<Switch>(panel, "Header/Title")->tag, 1);
  EXPECT_EQ(TransformUtils::FindComponent<Switch>(panel, "Header"), nullptr);
  EXPECT_EQ(TransformUtils::FindComponent<Switch>(panel, "Header/Nobody"), nullptr);
  // The transform itself can be looked up like any other component.
  EXPECT_EQ(TransformUtils::FindComponent<RectTransform>(title), title);
}

// B and C keep their order while A moves behind them.
TEST_F(TransformUtilsTest, SetMaxSiblingIndexMovesToTheEnd) {
  auto* a = Rect("A", canvas);
  Rect("B", canvas);
  Rect("C", canvas);
  TransformUtils::SetMaxSiblingIndex(a);
  EXPECT_EQ(Children(canvas), "B C A ");
  TransformUtils::SetMaxSiblingIndex(canvas);  // no parent: stays as it is
  EXPECT_EQ(canvas->parent(), nullptr);
}

TEST_F(TransformUtilsTest, SetAlphaChangesOnlyTheAlphaOfAnImageOrAText) {
  auto* image = Rect("Image", canvas)->gameObject()->AddComponent<Image>();
  auto* text = Rect("Label", canvas)->gameObject()->AddComponent<Text>();
  image->color = {0.25f, 0.5f, 0.75f, 1};
  text->color = {1, 0, 0, 0.5f};
  TransformUtils::SetAlpha(image, 0.2f);
  TransformUtils::SetAlpha(text, 1);
  EXPECT_EQ(image->color, (Color{0.25f, 0.5f, 0.75f, 0.2f}));
  EXPECT_EQ(text->color, (Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace hatchway

// A loaded prefab made into scene objects under a parent, woken as a loaded scene's objects are.
#include "platform/engine/prefab_instance.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_data.h"

namespace hatchway {
namespace {

using ::testing::HasSubstr;

// Notes its hooks in the order they run.
struct Hooks : Component {
  // Shared by all Hooks, so a single string shows the order across objects. It outlives each test
  // and is therefore cleared in the fixture's constructor.
  static inline std::string trace;
  void Awake() override { trace += name() + ":awake "; }
  void OnEnable() override { trace += name() + ":enable "; }
  void Start() override { trace += name() + ":start "; }
};

// One active and one inactive child, each with Hooks, so the trace shows both the order of waking
// and who is left out.
constexpr const char* kPanel = R"({"name": "Panel", "rect": true,
  "transform": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "anchoredPosition": [0, 40], "sizeDelta": [600, 400]},
  "components": [{"type": "Hooks"}],
  "children": [
    {"name": "Title", "rect": true, "transform": {"anchoredPosition": [0, 150]}, "components": [{"type": "Hooks"}]},
    {"name": "Later", "active": false, "components": [{"type": "Hooks"}]}]})";

class PrefabInstanceTest : public ::testing::Test {
 protected:
  PrefabInstanceTest() {
    // Prefab data names components by type string, so the name has to be registered before a
    // prefab using it is built.
    ComponentRegistry::Register<Hooks>("Hooks");
    Hooks::trace.clear();
    parent = engine.scene.Create("Canvas", true);
  }
  // The path is what an error message names the prefab by; no file is read here.
  static PrefabAsset Prefab(const char* text) { return PrefabAsset("prefabs/Panel.json", nlohmann::json::parse(text)); }

  Engine engine;
  SceneObject* parent;
};

TEST_F(PrefabInstanceTest, MadeUnderTheParentWithItsPlacementAndWokenAsASceneIs) {
  const PrefabAsset prefab = Prefab(kPanel);
  SceneObject* panel = InstantiatePrefab(prefab, parent->transform());
  ASSERT_NE(panel, nullptr);
  // The suffix goes on the copy's root alone; Title keeps its name in the trace below.
  EXPECT_EQ(panel->name, "Panel(Clone)");
  EXPECT_EQ(panel->transform()->parent(), parent->transform());
  // The cast relies on "rect": true in the prefab's root.
  auto* rt = static_cast<RectTransform*>(panel->transform());
  EXPECT_EQ(rt->anchoredPosition, (Vector2{0, 40}));
  EXPECT_EQ(rt->sizeDelta, (Vector2{600, 400}));
  // The whole tree is awake before the first object is enabled, parents ahead of children. No
  // start appears yet: that waits for the next frame.
  EXPECT_EQ(Hooks::trace, "Panel(Clone):awake Title:awake Panel(Clone):enable Title:enable ");
  engine.Step(0.02f);
  EXPECT_THAT(Hooks::trace, HasSubstr("Panel(Clone):start Title:start "));
  EXPECT_THAT(Hooks::trace, Not(HasSubstr("Later")));  // inactive: wakes when activated

  // The prefab stays as it was: a second copy is a tree of its own.
  SceneObject* second = InstantiatePrefab(prefab, nullptr);
  // A null parent is accepted and makes the copy a root object.
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, panel);
  EXPECT_EQ(second->transform()->parent(), nullptr);
  EXPECT_NE(second->transform()->Find("Title"), nullptr);
}

TEST_F(PrefabInstanceTest, ABadPrefabIsRefusedNamingItAndLeavesNothing) {
  // Taken after the fixture made the parent, so an equal count at the end means that no part of
  // the refused tree stayed behind.
  const auto before = engine.scene.ObjectCount();
  LogCapture log;
  // The type is known and the fault, a field Hooks doesn't have, sits in a child, so the error has
  // to give the path down to it.
  const PrefabAsset bad = Prefab(R"({"name": "Panel", "children": [{"name": "Icon", "components": [{"type": "Hooks", "x": 1}]}]})");
  EXPECT_EQ(InstantiatePrefab(bad, parent->transform()), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefab refused: prefabs/Panel.json: root(Panel)/children[0](Icon).components[0]: Hooks has no field \"x\""));
  EXPECT_EQ(engine.scene.ObjectCount(), before);
  // No hook ran: the prefab is refused before any of its objects wakes.
  EXPECT_EQ(Hooks::trace, "");
}

}  // namespace
}  // namespace hatchway

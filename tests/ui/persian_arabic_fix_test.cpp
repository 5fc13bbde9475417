// PersianArabicFix on a screen from scene data: which texts it shapes, and that each is shaped once.
#include "ui/persian_arabic_fix.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/scene/scene_data.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"
#include "ui/transform_utils.h"
#include "ui/ui_helper_components.h"

namespace hatchway {
namespace {

// سلام shaped: meem, lam-alef, seen in display order.
const std::string kSalam = "\u0633\u0644\u0627\u0645";
const std::string kSalamShaped = "\uFEE1\uFEFC\uFEB3";

constexpr const char* kScreen = R"({"objects": [{"name": "Screen", "rect": true, "active": ACTIVE,
  "components": [{"type": "Text", "text": "SALAM"}, {"type": "PersianArabicFix"}],
  "children": [
    {"name": "Panel", "rect": true, "children": [
      {"name": "Box", "rect": true, "children": [
        {"name": "Level", "rect": true, "components": [{"type": "Text", "text": "Level 3"}]}]}]},
    {"name": "Hidden", "rect": true, "active": false, "components": [{"type": "Text", "text": "SALAM"}]}]}]})";

class PersianArabicFixTest : public ::testing::Test {
 protected:
  PersianArabicFixTest() {
    RegisterUiComponents();
    RegisterUiHelperComponents();
  }

  SceneObject* Build(bool active) {
    std::string text = kScreen;
    text.replace(text.find("ACTIVE"), 6, active ? "true" : "false");
    for (auto at = text.find("SALAM"); at != std::string::npos; at = text.find("SALAM")) text.replace(at, 5, kSalam);
    auto* root = BuildSceneObjects(engine.scene, ParseSceneData(text, "screen.json"), "screen.json").front();
    engine.scene.AwakeTree(root);
    return root;
  }
  static std::string TextOf(SceneObject* root, const char* path) {
    Transform* t = *path ? root->transform()->Find(path) : root->transform();
    return t->gameObject()->GetComponent<Text>()->text;
  }

  Engine engine;
};

TEST_F(PersianArabicFixTest, ShapesEveryActiveTextOnceAtStart) {
  auto* screen = Build(true);
  EXPECT_EQ(TextOf(screen, ""), kSalam);  // not before it starts
  engine.Step(0.02f);
  EXPECT_EQ(TextOf(screen, ""), kSalamShaped);
  EXPECT_EQ(TextOf(screen, "Panel/Box/Level"), "Level \u0663");
  EXPECT_EQ(TextOf(screen, "Hidden"), kSalam);

  // Later frames, an activated text and text set later are left as they are.
  screen->transform()->Find("Hidden")->gameObject()->SetActive(true);
  screen->GetComponent<Text>()->text = "3";
  for (int i = 0; i < 3; ++i) engine.Step(0.02f);
  EXPECT_EQ(TextOf(screen, "Hidden"), kSalam);
  EXPECT_EQ(TextOf(screen, ""), "3");
  EXPECT_EQ(TextOf(screen, "Panel/Box/Level"), "Level \u0663");
}

TEST_F(PersianArabicFixTest, ACopyOfAShapedScreenIsNotShapedAgain) {
  auto* parent = engine.scene.Create("Parent", true);
  auto* screen = Build(true);
  screen->transform()->SetParent(parent->transform());
  engine.Step(0.02f);
  Transform* copy = TransformUtils::Clone(screen->transform(), "Copy");
  engine.Step(0.02f);
  EXPECT_EQ(TextOf(copy->gameObject(), ""), kSalamShaped);
  EXPECT_EQ(TextOf(copy->gameObject(), "Panel/Box/Level"), "Level \u0663");

  // A copy of a screen that has not started yet (a template kept inactive) is shaped when it starts.
  auto* shelf = Build(false);
  auto* fresh = SceneObject::Instantiate(*shelf);
  fresh->SetActive(true);
  engine.Step(0.02f);
  EXPECT_EQ(TextOf(fresh, ""), kSalamShaped);
  EXPECT_EQ(TextOf(shelf, ""), kSalam);
}

}  // namespace
}  // namespace hatchway

// The user-interface elements as scene data builds them: fields, references between objects,
// the screen-covering canvas and the corners that hit testing works on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_data.h"
#include "platform/ui/audio_listener.h"
#include "platform/ui/button.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_components.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

using ::testing::HasSubstr;

// In this raw string the \n of the title stays a JSON escape, so the line break asserted below
// comes from the scene reader. Title, Back and Ok each leave out some fields, which lets the tests
// check defaults too.
constexpr const char* kScreenScene = R"({"objects": [
  {"name": "UiCamera", "id": "cam", "components": [{"type": "Camera", "backgroundColor": [0.1, 0.2, 0.3]}]},
  {"name": "Ui", "rect": true, "components": [
     {"type": "Canvas", "worldCamera": {"ref": "cam"}, "sortingOrder": 2},
     {"type": "AudioListener", "enabled": false}],
   "children": [
     {"name": "Panel", "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-100, -200]},
      "children": [
        {"name": "Title", "transform": {"sizeDelta": [300, 80]},
         "components": [{"type": "Text", "text": "Hello\nthere", "fontSize": 40, "alignment": "LowerRight",
                         "color": [1, 0, 0, 0.5]}]},
        {"name": "Back", "components": [{"type": "Image", "color": [0, 1, 0], "raycastTarget": false}]},
        {"name": "Ok", "rect": true, "components": [{"type": "Button", "interactable": false}]}]}]}]})";

// Gives each test its own temporary folder and engine. Scenes go into the folder as files and are
// loaded by name, so the tests cover the path from JSON text to finished components.
class UiElementsTest : public ::testing::Test {
 protected:
  // Static because it runs in the constructor's initialiser list, before the engine member exists.
  // The corner tests rely on the 720 by 1280 screen set here.
  static EngineOptions Options(const test::TempDir& dir) {
    EngineOptions o;
    o.app.dataPath = dir.path();
    o.screen = {720, 1280};
    return o;
  }
  // The component types are registered before any test body can load a scene, since scene data
  // names them by strings such as "Canvas".
  UiElementsTest() : engine(Options(dir)) { RegisterUiComponents(); }

  // Every call writes the same file name, so a test should load through here once: the engine
  // keeps a scene's data after reading it.
  bool Load(const std::string& scene) {
    dir.Write("resources/scenes/Screen.json", scene);
    return engine.scenes.LoadScene("Screen");
  }
  // The path must lead to an existing object, because the result of Find is dereferenced at once.
  // Call it only after a load has succeeded.
  template <class T>
  static T* On(const char* path) {
    return SceneObject::Find(path)->GetComponent<T>();
  }

  // The folder must stay declared before the engine: members are built in this order, and the
  // engine's options read the folder's path. It also outlives the engine on destruction.
  test::TempDir dir;
  Engine engine;
};

// Expects the corners clockwise from the lower left: lower left, upper left, upper right, lower
// right. Two opposite corners are enough only while the rectangle is parallel to the axes, so a
// turned one has to be checked corner by corner.
void ExpectCorners(const RectTransform* rt, Vector2 lowerLeft, Vector2 upperRight) {
  const auto c = rt->GetWorldCorners();
  const std::array<Vector2, 4> expected = {
      lowerLeft, Vector2{lowerLeft.x, upperRight.y}, upperRight, Vector2{upperRight.x, lowerLeft.y}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(c[i].x, expected[i].x, 1e-3) << rt->name() << " corner " << i;
    EXPECT_NEAR(c[i].y, expected[i].y, 1e-3) << rt->name() << " corner " << i;
  }
}

TEST_F(UiElementsTest, SceneDataGivesEveryElementItsFieldsAndTheCanvasItsCamera) {
  ASSERT_TRUE(Load(kScreenScene));
  auto* canvas = On<Canvas>("Ui");
  ASSERT_NE(canvas, nullptr);
  // The data refers to the object with the id "cam", yet the field holds that object's Camera
  // component.
  EXPECT_EQ(canvas->worldCamera.get(), On<Camera>("UiCamera"));
  // The scene gives three numbers for this colour; the alpha of 1 is filled in.
  EXPECT_EQ(canvas->worldCamera->backgroundColor, (Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(canvas->sortingOrder, 2);
  EXPECT_FALSE(On<AudioListener>("Ui")->enabled);

  auto* title = On<Text>("Ui/Panel/Title");
  EXPECT_EQ(title->text, "Hello\nthere");
  EXPECT_EQ(title->fontSize, 40);
  EXPECT_EQ(title->alignment, TextAnchor::LowerRight);
  EXPECT_EQ(title->color, (Color{1, 0, 0, 0.5f}));
  // Title's data does not mention raycastTarget, so this is the default, while Back below turns it
  // off explicitly.
  EXPECT_TRUE(title->raycastTarget);
  // The canvas sits two levels up, on Ui, with Panel between them having none.
  EXPECT_EQ(title->canvas(), canvas);

  auto* back = On<Image>("Ui/Panel/Back");
  EXPECT_EQ(back->color, (Color{0, 1, 0, 1}));
  EXPECT_EQ(back->texture, nullptr);
  EXPECT_FALSE(back->raycastTarget);
  EXPECT_FALSE(On<Button>("Ui/Panel/Ok")->interactable);
}

// The state has to reach the referenced objects as well: a toggle shows or hides its graphic
// through the Image's enabled flag, and an input field copies its text into its text component.
// Off leaves out isOn and so starts switched off.
TEST_F(UiElementsTest, TogglesAndTextFieldsShowTheStateTheirSceneDataGives) {
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Ui", "rect": true, "components": [{"type": "Canvas"}], "children": [
      {"name": "On", "components": [{"type": "Toggle", "isOn": true, "graphic": {"ref": "c1"}}],
       "children": [{"name": "Check", "id": "c1", "components": [{"type": "Image"}]}]},
      {"name": "Off", "components": [{"type": "Toggle", "interactable": false, "graphic": {"ref": "c2"}}],
       "children": [{"name": "Check", "id": "c2", "components": [{"type": "Image"}]}]},
      {"name": "Name", "components": [{"type": "InputField", "text": "玩家", "textComponent": {"ref": "l"}}],
       "children": [{"name": "Label", "id": "l", "components": [{"type": "Text"}]}]}]}]})"));
  auto* on = On<Toggle>("Ui/On");
  EXPECT_TRUE(on->isOn());
  EXPECT_TRUE(on->interactable);
  EXPECT_TRUE(On<Image>("Ui/On/Check")->enabled);
  EXPECT_FALSE(On<Toggle>("Ui/Off")->isOn());
  EXPECT_FALSE(On<Toggle>("Ui/Off")->interactable);
  EXPECT_FALSE(On<Image>("Ui/Off/Check")->enabled);
  EXPECT_EQ(On<InputField>("Ui/Name")->text(), "玩家");
  EXPECT_EQ(On<InputField>("Ui/Name")->textComponent.get(), On<Text>("Ui/Name/Label"));
  EXPECT_EQ(On<Text>("Ui/Name/Label")->text, "玩家");
}

TEST_F(UiElementsTest, ARootCanvasCoversTheScreenInPixels) {
  ASSERT_TRUE(Load(kScreenScene));
  auto* canvas = static_cast<RectTransform*>(SceneObject::Find("Ui")->transform());
  EXPECT_EQ(canvas->rect().size(), (Vector2{720, 1280}));
  ExpectCorners(canvas, {0, 0}, {720, 1280});
  // Stretched with a margin of 50 and 100; the title is centred in it.
  ExpectCorners(static_cast<RectTransform*>(canvas->Find("Panel")), {50, 100}, {670, 1180});
  // The panel's centre is (360, 640), and half of 300 by 80 is 150 by 40, which gives 210 to 510
  // across and 600 to 680 up.
  ExpectCorners(static_cast<RectTransform*>(canvas->Find("Panel/Title")), {210, 600}, {510, 680});

  // No frame is stepped here, so FitScreen is called directly to make the canvas take up the new
  // size.
  engine.screen = {1080, 1920};
  canvas->gameObject()->GetComponent<Canvas>()->FitScreen();
  ExpectCorners(canvas, {0, 0}, {1080, 1920});
}

TEST_F(UiElementsTest, WorldCornersFollowScaleRotationAndPivot) {
  // The true asks for a RectTransform, which the static_cast depends on.
  auto* root = static_cast<RectTransform*>(engine.scene.Create("Root", true)->transform());
  root->sizeDelta = {400, 400};
  root->localPosition = {1000, 1000, 0};
  root->localScale = {2, 2, 1};
  auto* node = static_cast<RectTransform*>(engine.scene.Create("Node", true, root)->transform());
  node->sizeDelta = {100, 50};
  node->pivot = {0, 0};
  node->localPosition = {10, 0, 0};
  // The parent's scale doubles both offset and size: 1000 + 2 * 10 = 1020 on the left, then 200
  // wide and 100 tall.
  ExpectCorners(node, {1020, 1000}, {1220, 1100});
  // A quarter turn anticlockwise about the pivot: the lower left corner stays where it is.
  node->SetLocalEulerAngles({0, 0, 90});
  const auto c = node->GetWorldCorners();
  EXPECT_NEAR(c[0].x, 1020, 1e-3);
  EXPECT_NEAR(c[0].y, 1000, 1e-3);
  // From the pivot, (100, 50) turns into (-50, 100), and the parent's scale makes that (-100,
  // 200).
  EXPECT_NEAR(c[2].x, 1020 - 100, 1e-3);  // upper right: 50 up becomes 50 left, 100 right becomes 100 up
  EXPECT_NEAR(c[2].y, 1000 + 200, 1e-3);
}

TEST_F(UiElementsTest, BadReferencesAndFieldsAreRefusedWithTheirPlace) {
  struct Case {
    const char* scene;
    // Only a part of the expected message, as the full line also names the scene file.
    const char* error;
  };
  const Case cases[] = {
      {R"({"objects": [{"name": "Ui", "rect": true, "components": [{"type": "Canvas", "worldCamera": {"ref": "nobody"}}]}]})",
       "no object has the id \"nobody\""},
      {R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})", "the id \"x\" is already used"},
      {R"({"objects": [{"name": "Plain", "id": "p"},
          {"name": "Ui", "rect": true, "components": [{"type": "Canvas", "worldCamera": {"ref": "p"}}]}]})",
       "refers to \"Plain\", which has no Camera"},
      {R"({"objects": [{"name": "Ui", "rect": true, "components": [{"type": "Canvas", "worldCamera": {"ref": 3}}]}]})",
       "components[0]: Canvas.worldCamera: expected {\"ref\": \"<id of an object>\"} or null"},
      {R"({"objects": [{"name": "Ui", "rect": true, "components": [{"type": "Canvas", "worldCamera": "UiCamera"}]}]})",
       "components[0]: Canvas.worldCamera: expected {\"ref\": \"<id of an object>\"} or null"},
      {R"({"objects": [{"name": "T", "components": [{"type": "Text", "alignment": "Centre"}]}]})",
       "Text.alignment: expected one of \"UpperLeft\", \"UpperCenter\""},
      {R"({"objects": [{"name": "I", "components": [{"type": "Image", "color": [1, 0]}]}]})",
       "components[0]: Image.color: expected [r, g, b] or [r, g, b, a]"},
      {R"({"objects": [{"name": "L", "components": [{"type": "AudioListener", "enabled": 0}]}]})",
       "components[0]: AudioListener.enabled: expected true or false"},
  };
  // Counted once before all loads, so objects left over from any refused scene would show up in
  // every later comparison.
  const auto before = engine.scene.ObjectCount();
  // Each under a name of its own, all written before the first load: the engine lists its
  // built-in resources once and keeps a scene's data once it has read it.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    dir.Write("resources/scenes/Bad" + std::to_string(i) + ".json", cases[i].scene);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const std::string name = "Bad" + std::to_string(i);
    // A fresh capture for each case keeps the count of one error tied to this load alone.
    LogCapture log;
    EXPECT_FALSE(engine.scenes.LoadScene(name)) << c.scene;
    const auto errors = log.Texts(LogLevel::Error);
    // Has to stop the test on failure, since errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u) << c.scene;
    EXPECT_THAT(errors[0], HasSubstr(name + ".json"));
    EXPECT_THAT(errors[0], HasSubstr(c.error));
    EXPECT_EQ(engine.scene.ObjectCount(), before) << c.scene;  // nothing half-built is left behind
  }
}

// Unlike a reference to an unknown id, which refuses the whole scene, an absent camera or a
// texture that cannot be found leaves a null field and the load succeeds.
TEST_F(UiElementsTest, ACanvasWithoutACameraAndAnImageWithAMissingTextureStillLoad) {
  // Has to exist before the load, which is when the missing texture is logged.
  LogCapture log;
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Ui", "rect": true, "components": [{"type": "Canvas"}],
      "children": [{"name": "Bg", "components": [{"type": "Image", "texture": "textures/none"}]}]}]})"));
  EXPECT_EQ(On<Canvas>("Ui")->worldCamera.get(), nullptr);
  EXPECT_EQ(On<Image>("Ui/Bg")->texture, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Image \"Bg\": no texture \"textures/none\""));
}

TEST_F(UiElementsTest, AClickReachesTheListenersOnlyOfALiveInteractableButton) {
  auto* obj = engine.scene.Create("Retry", true);
  auto* button = obj->AddComponent<Button>();
  int clicks = 0;
  button->onClick += Action::From([&] { ++clicks; });
  button->Click();
  EXPECT_EQ(clicks, 1);

  // Each click below is blocked by one condition alone, because the previous one is restored
  // first. The count therefore still stands at 1 after all three.
  button->interactable = false;
  button->Click();
  button->interactable = true;
  button->enabled = false;
  button->Click();
  button->enabled = true;
  obj->SetActive(false);
  button->Click();
  EXPECT_EQ(clicks, 1);

  // A copy keeps its settings, not the listeners that code added.
  obj->SetActive(true);
  // A new button accepts clicks, as the first one showed, so false on the copy can only have come
  // from the original.
  button->interactable = false;
  auto* copy = SceneObject::Instantiate(*obj)->GetComponent<Button>();
  EXPECT_FALSE(copy->interactable);
  EXPECT_TRUE(copy->onClick.Empty());
}

}  // namespace
}  // namespace hatchway

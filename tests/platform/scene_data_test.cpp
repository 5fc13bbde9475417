/*
 * Checks how scene descriptions in JSON are parsed, validated and turned into live objects, and
 * that a bad one is refused with an error saying where it went wrong. The first tests call the
 * parser alone. The fixture's tests run an engine whose data path is a temporary directory, load
 * or build a scene, then look at the objects that result. Failures show up as a SceneDataError
 * from the parse and build functions, and as a false or null result plus a logged error from the
 * scene loader.
 */
#include "platform/engine/scene_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/core/bounded_json.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/ref.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

using ::testing::HasSubstr;

struct Greeter : Component {
  std::string text;
  int awakes = 0;
  void Awake() override { ++awakes; }
  void LoadFields(const nlohmann::json& f) override { text = f.value("text", ""); }
};

// Returns the refusal's message, or an empty string when the text is accepted. An exception of
// another type is not caught here, so it fails the calling test.
std::string SceneError(const std::string& text, const std::string& file) {
  try {
    ParseSceneData(text, file);
  } catch (const SceneDataError& e) {
    return e.what();
  }
  return "";
}

TEST(SceneData, BadJsonNamesTheFileLineAndColumn) {
  EXPECT_THAT(SceneError("{\n  \"objects\": [,]\n}", "menu.json"), HasSubstr("menu.json: line 2 column 15"));
  // The text ends after 13 characters, so the error points one past the last of them.
  EXPECT_THAT(SceneError("{\"objects\": [", "cut.json"), HasSubstr("cut.json: line 1 column 14"));
  // A number beyond a double is refused like any other bad text, not thrown through as a crash.
  EXPECT_THAT(SceneError("{\"objects\": [], \"x\": 1E551}", "big.json"), HasSubstr("big.json: text: not valid JSON"));
}

TEST(SceneData, NestingIsBoundedAtItsLimitAndBracketsInStringsDoNotCount) {
  auto nested = [](int levels, const std::string& inside) {
    return std::string(static_cast<std::size_t>(levels), '[') + inside + std::string(static_cast<std::size_t>(levels), ']');
  };
  const std::string brackets = "\"[[[{{{ \\\" [[[\"";  // a string of brackets with an escaped quote in it
  // If the nine opening brackets inside the string counted, or the escaped quote ended it early,
  // this would go over the limit that the outer arrays already fill.
  EXPECT_EQ(SceneError(nested(kMaxJsonDepth, brackets), "deep.json"), "");
  EXPECT_THAT(SceneError(nested(kMaxJsonDepth + 1, "1"), "deeper.json"),
              HasSubstr("deeper.json: text: nested deeper than 256 levels"));
  EXPECT_EQ(SceneError("{\"objects\": [{\"name\": \"" + std::string(5000, '[') + "\"}]}", "name.json"), "");
  const auto parsed = ParseSceneData(nested(2, brackets), "x.json");
  EXPECT_EQ(parsed[0][0].get<std::string>(), "[[[{{{ \" [[[");
}

class SceneLoadTest : public ::testing::Test {
 protected:
  static EngineOptions Options(const test::TempDir& dir) {
    EngineOptions o;
    o.app.dataPath = dir.path();
    return o;
  }
  static constexpr SceneField kGreeterFields[] = {{"text", FieldType::String}};
  SceneLoadTest() : engine(Options(dir)) { ComponentRegistry::Register<Greeter>("Greeter", {kGreeterFields}); }

  // Declared before engine, so the directory is ready when Options reads its path, and it outlives
  // the engine.
  test::TempDir dir;
  Engine engine;
};

TEST_F(SceneLoadTest, LoadsABuiltInSceneAtOnce) {
  dir.Write("resources/scenes/Menu.json", R"({"objects": [
    {"name": "Canvas", "transform": {"sizeDelta": [800, 600]},
     "children": [{"name": "Title", "active": false, "transform": {"localPosition": [1, 2, 3]},
                   "components": [{"type": "Greeter", "text": "hello"}]}]},
    {"name": "Music", "components": [{"type": "Greeter", "text": "la"}]}]})");
  auto* old = SceneObject::Create("Old");
  Ref<SceneObject> refOld = old;

  ASSERT_TRUE(engine.scenes.LoadScene("Menu"));
  EXPECT_EQ(engine.scenes.activeSceneName(), "Menu");
  EXPECT_FALSE(refOld);
  auto* canvas = SceneObject::Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  EXPECT_TRUE(canvas->transform()->isRect());
  // Title is inactive, and SceneObject::Find passes over inactive objects, so it is reached
  // through its parent's transform.
  auto* title = canvas->transform()->Find("Title")->gameObject();
  EXPECT_FALSE(title->activeSelf());
  EXPECT_EQ(title->transform()->localPosition, (Vector3{1, 2, 3}));
  EXPECT_EQ(title->GetComponent<Greeter>()->text, "hello");
  EXPECT_EQ(title->GetComponent<Greeter>()->awakes, 0);  // inactive: not woken
  EXPECT_EQ(SceneObject::Find("Music")->GetComponent<Greeter>()->awakes, 1);
}

TEST_F(SceneLoadTest, ABadSceneIsRefusedAndTheCurrentOneStays) {
  dir.Write("resources/scenes/Broken.json", "{\"objects\": [\n  {\"name\": \"A\"},\n  {\"name\" \"B\"}\n]}");
  // The valid Greeter comes first, so the failure is met at index 1, after part of the scene was
  // found good.
  dir.Write("resources/scenes/Unknown.json",
            R"({"objects": [{"name": "A", "components": [{"type": "Greeter"}, {"type": "NoSuchType"}]}]})");
  auto* current = SceneObject::Create("Current");
  Ref<SceneObject> refCurrent = current;
  const auto before = engine.scene.ObjectCount();
  LogCapture log;

  EXPECT_FALSE(engine.scenes.LoadScene("Broken"));
  EXPECT_FALSE(engine.scenes.LoadScene("Unknown"));
  EXPECT_FALSE(engine.scenes.LoadScene("Missing"));
  const auto errors = log.Texts(LogLevel::Error);
  // One error per failed load, in call order. The indexing below relies on this count.
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_THAT(errors[0], HasSubstr("Broken.json: line 3 column 13"));  // where the offending token ends
  EXPECT_THAT(errors[1], HasSubstr("Unknown.json"));
  EXPECT_THAT(errors[1], HasSubstr("components[1]"));
  EXPECT_THAT(errors[1], HasSubstr("unknown component type \"NoSuchType\""));
  EXPECT_THAT(errors[2], HasSubstr("Missing"));
  EXPECT_TRUE(refCurrent);
  EXPECT_EQ(engine.scene.ObjectCount(), before);  // nothing half-built is left behind
}

TEST_F(SceneLoadTest, AComponentIsCheckedAgainstItsTypeAndTheErrorSaysWhatExists) {
  // The same C++ type under a second name, with no fields listed. Checks go by the registered
  // name, so Waver refuses the text that Greeter accepts.
  ComponentRegistry::Register<Greeter>("Waver", {});
  struct Case {
    const char* component;
    std::vector<std::string> said;
  };
  // The field enabled is in the expected lists though neither registration names it. The last case
  // puts an object where a string belongs, which must be refused like the number before it.
  const Case cases[] = {
      {R"({"type": "Greter"})",
       {"components[0]: unknown component type \"Greter\"; the types are ", "Greeter", "Waver"}},
      {R"({"type": "Greeter", "txt": "hi"})",
       {"components[0]: Greeter has no field \"txt\"; its fields are enabled, text"}},
      {R"({"type": "Waver", "text": "hi"})", {"Waver has no field \"text\"; its fields are enabled"}},
      {R"({"type": "Greeter", "text": 5})", {"components[0]: Greeter.text: expected a string"}},
      {R"({"type": "Greeter", "text": {"ref": "a"}})", {"Greeter.text: expected a string"}},
  };
  for (const auto& c : cases) {
    const auto data =
        nlohmann::json::parse(std::string(R"({"objects": [{"name": "A", "components": [)") + c.component + "]}]}");
    std::string error;
    try {
      // Called directly rather than through the loader, so the exception itself can be read. If
      // nothing is thrown, error stays empty and the checks below fail.
      BuildSceneObjects(engine.scene, data, "menu.json");
    } catch (const SceneDataError& e) {
      error = e.what();
    }
    EXPECT_THAT(error, HasSubstr("menu.json: objects[0](A).")) << c.component;
    for (const auto& said : c.said) EXPECT_THAT(error, HasSubstr(said)) << c.component;
  }
  EXPECT_EQ(SceneObject::Find("A"), nullptr);
}

TEST_F(SceneLoadTest, AsyncLoadIsDoneOnALaterFrame) {
  engine.scenes.AddScene("Game", nlohmann::json::parse(R"({"objects": [{"name": "Board"}]})"), "game.json");
  auto op = engine.scenes.LoadSceneAsync("Game");
  ASSERT_NE(op, nullptr);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(SceneObject::Find("Board"), nullptr);
  engine.Step(0.1f);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(op->progress, 1);
  EXPECT_NE(SceneObject::Find("Board"), nullptr);
  EXPECT_EQ(engine.scenes.activeSceneName(), "Game");

  LogCapture log;
  // An unknown name is refused at the call itself, so there is no operation to wait for.
  EXPECT_EQ(engine.scenes.LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
}

}  // namespace
}  // namespace hatchway

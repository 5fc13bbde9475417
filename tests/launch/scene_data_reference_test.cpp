// The reference of the scene-data format against the player: every component type and field it
// registers is documented, and the example scene loads as written.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "launch/launch_components.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_data.h"
#include "platform/render/png_file.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

std::string Reference() {
  std::ifstream in(std::string(HATCHWAY_SOURCE_DIR) + "/docs/scene-data.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The part of the reference from the heading of a type to the next heading.
std::string SectionOf(const std::string& doc, const std::string& type) {
  for (std::size_t at = doc.find("\n### "); at != std::string::npos; at = doc.find("\n### ", at + 1)) {
    const auto lineEnd = doc.find('\n', at + 1);
    if (doc.substr(at, lineEnd - at).find("`" + type + "`") == std::string::npos) continue;
    return doc.substr(at, doc.find("\n##", lineEnd) - at);
  }
  return "";
}

TEST(SceneDataReference, EveryComponentTypeAndEachOfItsFieldsIsDocumented) {
  RegisterLaunchComponents();
  const std::string doc = Reference();
  ASSERT_FALSE(doc.empty());
  for (const auto& type : ComponentRegistry::Types()) {
    const std::string section = SectionOf(doc, type);
    EXPECT_FALSE(section.empty()) << type << " has no section";
    for (const auto& field : ComponentRegistry::Fields(type))
      EXPECT_NE(section.find("`" + std::string(field.name) + "`"), std::string::npos) << type << "." << field.name;
  }
}

TEST(SceneDataReference, TheExampleSceneLoadsAsWritten) {
  const std::string doc = Reference();
  const auto begin = doc.find("```json\n");
  ASSERT_NE(begin, std::string::npos);
  const std::string scene = doc.substr(begin + 8, doc.find("```", begin + 8) - begin - 8);

  RegisterLaunchComponents();
  test::TempDir dir;
  EngineOptions options;
  options.app.dataPath = dir.path();
  options.screen = {1080, 1920};
  Engine engine(options);
  Bitmap logo(2, 2);
  logo.Clear({255, 255, 255, 255});
  WritePng(dir / "resources/textures/logo.png", logo);
  dir.Write("resources/scenes/Shop.json", scene);
  LogCapture log;
  ASSERT_TRUE(engine.scenes.LoadScene("Shop"));
  engine.Step(1.0f / 60);
  for (const auto& line : log.Texts(LogLevel::Error)) ADD_FAILURE() << line;
  for (const auto& line : log.Texts(LogLevel::Warning)) ADD_FAILURE() << line;

  // The list's rows stacked inside its padding, as wide as the list less the padding.
  auto corners = [](const char* path) { return static_cast<RectTransform*>(SceneObject::Find(path)->transform())->GetWorldCorners(); };
  const auto row2 = corners("Canvas/List/Rows/Row2");
  EXPECT_EQ(row2[0].x, 160);
  EXPECT_EQ(row2[2].x, 920);
  EXPECT_EQ(row2[2].y, 1200);
  // The fourth row lies below the list's viewport: a tap there reaches none of it.
  EXPECT_EQ(corners("Canvas/List/Rows/Row4")[2].y, 720);
  EXPECT_EQ(corners("Canvas/List/Rows")[0].y, 1460 - 980);  // as tall as its rows, by its fitter
  std::vector<RaycastResult> hits;
  engine.events.RaycastAll({200, 600}, hits);
  for (const auto& hit : hits) EXPECT_NE(hit.gameObject->name, "Row4");
  engine.events.RaycastAll({200, 1300}, hits);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().gameObject->name, "Row1");
}

}  // namespace
}  // namespace hatchway

// Layout groups read from scene data: where the horizontal, vertical and grid groups put their
// children, in the frame's layout phase and when they wake, outer groups before inner ones.
#include "platform/ui/layout_group.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/scene_data.h"
#include "platform/ui/ui_components.h"
#include "support/ui_screen.h"

namespace hatchway {
namespace {

struct Box {
  float x, y, w, h;  // lower left corner on the screen, and size
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.x << ", " << b.y << ", " << b.w << " x " << b.h << ")";
}

class LayoutGroupTest : public ::testing::Test {
 protected:
  LayoutGroupTest() { RegisterUiComponents(); }

  // The group: a 400 x 600 box with its lower left corner at (100, 100), the components given,
  // holding children of the sizes given (one name each), the third of them inactive.
  void Build(const std::string& components, std::initializer_list<std::pair<float, float>> sizes) {
    std::string children;
    int i = 0;
    for (auto [w, h] : sizes) {
      children += std::string(children.empty() ? "" : ",") + R"({"name": "C)" + std::to_string(i) + "\"" +
                  (i == 2 ? R"(, "active": false)" : "") + R"(, "rect": true, "transform": {"sizeDelta": [)" +
                  std::to_string(w) + ", " + std::to_string(h) + "]}}";
      ++i;
    }
    const auto data = nlohmann::json::parse(
        R"({"objects": [{"name": "G", "transform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
            "anchoredPosition": [100, 100], "sizeDelta": [400, 600]}, "components": [)" +
        components + R"(], "children": [)" + children + "]}]}");
    for (auto* root : BuildSceneObjects(ui.engine.scene, data, "layout.json", ui.canvas))
      ui.engine.scene.AwakeTree(root);
  }
  Box Of(const std::string& child) const {
    auto* rt = static_cast<RectTransform*>(ui.canvas->Find("G/" + child));
    const auto c = rt->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }

  test::UiScreen ui;
};

TEST_F(LayoutGroupTest, AVerticalGroupStacksItsActiveChildrenInsideThePaddingAligned) {
  // Padding left 10, right 20, top 30, bottom 40: children within x 110..480, from y 670 down.
  Build(R"({"type": "VerticalLayoutGroup", "padding": [10, 20, 30, 40], "spacing": 5,
            "childAlignment": "UpperCenter"})",
        {{100, 50}, {200, 60}, {80, 80}, {50, 40}});
  EXPECT_EQ(Of("C0"), (Box{245, 620, 100, 50}));
  EXPECT_EQ(Of("C1"), (Box{195, 555, 200, 60}));
  EXPECT_EQ(Of("C3"), (Box{270, 510, 50, 40}));  // the inactive C2 takes no room

  // Changed by code, laid out anew in the next frame: the block at the bottom, to the right.
  auto* group = SceneObject::Find("Canvas/G")->GetComponent<VerticalLayoutGroup>();
  group->childAlignment = TextAnchor::LowerRight;
  group->spacing = 0;
  ui.Step();
  EXPECT_EQ(Of("C3"), (Box{430, 140, 50, 40}));
  EXPECT_EQ(Of("C1"), (Box{280, 180, 200, 60}));
  EXPECT_EQ(Of("C0"), (Box{380, 240, 100, 50}));
}

TEST_F(LayoutGroupTest, AHorizontalGroupThatControlsSizesSharesTheRowAndFillsTheHeight) {
  // 400 wide, two gaps of 20 between the three active ones: 120 each; each fills the 600.
  Build(R"({"type": "HorizontalLayoutGroup", "spacing": 20, "childControlWidth": true,
            "childControlHeight": true})",
        {{10, 10}, {999, 5}, {1, 1}, {30, 30}});
  EXPECT_EQ(Of("C0"), (Box{100, 100, 120, 600}));
  EXPECT_EQ(Of("C1"), (Box{240, 100, 120, 600}));
  EXPECT_EQ(Of("C3"), (Box{380, 100, 120, 600}));
}

TEST_F(LayoutGroupTest, AGridFillsRowsFromTheUpperLeftWithAsManyColumnsAsFitOrAsFixed) {
  struct Case {
    const char* fields;
    Box c1, c3, c5;
  };
  // Cells of 100 x 50 with gaps of 10 and 20; six children, five of them active.
  const Case cases[] = {
      // 400 + 10 holds three columns of 110: C0 C1 C3 / C4 C5.
      {"", {210, 650, 100, 50}, {320, 650, 100, 50}, {210, 580, 100, 50}},
      {R"(, "constraint": "FixedColumnCount", "constraintCount": 2)",
       {210, 650, 100, 50},
       {100, 580, 100, 50},
       {100, 510, 100, 50}},
      // One row, however wide.
      {R"(, "constraint": "FixedRowCount", "constraintCount": 1)",
       {210, 650, 100, 50}, {320, 650, 100, 50}, {540, 650, 100, 50}},
      // As many rows as an int holds: one column, not an overflow.
      {R"(, "constraint": "FixedRowCount", "constraintCount": 2147483647)",
       {100, 580, 100, 50}, {100, 510, 100, 50}, {100, 370, 100, 50}},
      // Two columns, 210 x 190, as a block in the middle of the padded 380 x 560 from (110, 110).
      {R"(, "constraint": "FixedColumnCount", "constraintCount": 2, "childAlignment": "MiddleCenter",
           "padding": [10, 10, 30, 10])",
       {305, 435, 100, 50},
       {195, 365, 100, 50},
       {195, 295, 100, 50}},
  };
  for (const auto& c : cases) {
    for (auto* root : ui.engine.scene.Roots())
      if (root != ui.canvas->gameObject()) ui.engine.scene.Discard(root);
    if (auto* old = ui.canvas->Find("G")) ui.engine.scene.Discard(old->gameObject());
    Build(std::string(R"({"type": "GridLayoutGroup", "cellSize": [100, 50], "spacing": [10, 20])") + c.fields + "}",
          {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
    EXPECT_EQ(Of("C0").w, 100) << c.fields;
    EXPECT_EQ(Of("C1"), c.c1) << c.fields;
    EXPECT_EQ(Of("C3"), c.c3) << c.fields;
    EXPECT_EQ(Of("C5"), c.c5) << c.fields;
  }
}

TEST_F(LayoutGroupTest, AGroupInsideAGroupLaysOutWithTheSizeItsParentGaveIt) {
  // The outer column makes its rows 400 wide; each row then shares that width. The rows are
  // woken before the column (their tree is built by code here), so only the frame's pass, outer
  // first, gets them right in one go.
  auto* column = ui.Empty("Column", 0, 0, 400, 300);
  auto* outer = column->gameObject()->AddComponent<VerticalLayoutGroup>();
  outer->childControlWidth = true;
  auto* row = ui.Empty("Row", 0, 0, 100, 100, column);
  row->gameObject()->AddComponent<HorizontalLayoutGroup>()->childControlWidth = true;
  auto* a = ui.Empty("A", 0, 0, 10, 10, row);
  auto* b = ui.Empty("B", 0, 0, 10, 10, row);
  ui.Step();
  EXPECT_EQ(a->rect().width, 200);
  EXPECT_EQ(b->GetWorldCorners()[0].x, 200);
  EXPECT_EQ(b->GetWorldCorners()[2].y, 300);  // the row at the column's top
}

TEST_F(LayoutGroupTest, AContentSizeFitterSizesTheGroupToItsChildrenOnTheAxesThatFit) {
  // 30 + 50 + 5 + 60 + 5 + 40 + 40 high; the width stays 400. The group grows up from its
  // lower left pivot, and its rows hang from its new top.
  Build(R"({"type": "VerticalLayoutGroup", "padding": [10, 20, 30, 40], "spacing": 5},
           {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"})",
        {{100, 50}, {200, 60}, {80, 80}, {50, 40}});
  auto* group = static_cast<RectTransform*>(ui.canvas->Find("G"));
  EXPECT_EQ(group->rect().size(), (Vector2{400, 230}));
  EXPECT_EQ(Of("C0"), (Box{110, 250, 100, 50}));

  // A grid fitted both ways: three columns fit the 400, so 320 x 120 for five cells, and three
  // still fit the 320 in the frames after.
  for (auto* old : {ui.canvas->Find("G")}) ui.engine.scene.Discard(old->gameObject());
  Build(R"({"type": "GridLayoutGroup", "cellSize": [100, 50], "spacing": [10, 20]},
           {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize", "verticalFit": "PreferredSize"})",
        {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}});
  ui.Step();
  group = static_cast<RectTransform*>(ui.canvas->Find("G"));
  EXPECT_EQ(group->rect().size(), (Vector2{320, 120}));
  EXPECT_EQ(Of("C5"), (Box{210, 100, 100, 50}));
}

TEST_F(LayoutGroupTest, ABadGroupFieldNamesTheGroupAndTheField) {
  std::string error;
  try {
    Build(R"({"type": "GridLayoutGroup", "constraint": "Columns"})", {});
  } catch (const SceneDataError& e) {
    error = e.what();
  }
  EXPECT_NE(error.find("GridLayoutGroup.constraint: expected one of \"Flexible\", \"FixedColumnCount\", "
                       "\"FixedRowCount\""),
            std::string::npos)
      << error;
}

}  // namespace
}  // namespace hatchway

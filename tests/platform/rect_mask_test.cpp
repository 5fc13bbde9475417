// A scroll view whose viewport is a RectMask, as scene data gives it: its list drawn to a
// picture shows nothing outside the viewport, and a tap outside the viewport reaches none of it.
#include "platform/ui/rect_mask.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/render/ui_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_components.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

constexpr Rgba kRed{255, 0, 0, 255}, kGrey{128, 128, 128, 255}, kBlack{0, 0, 0, 255};

// A 200 x 300 screen; the viewport is 100 x 100 with its lower left corner at (50, 100); its list
// of three red rows of 100 x 90 (gaps of 10) hangs from the viewport's top, two thirds of it
// below the viewport. A second mask inside the first, "Inner", clips its child to their overlap.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ui", "rect": true, "components": [{"type": "Canvas"}],
   "children": [
     {"name": "View", "id": "view", "transform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                 "anchoredPosition": [50, 100], "sizeDelta": [100, 100]},
      "components": [{"type": "Image", "color": [0.5, 0.5, 0.5]}, {"type": "RectMask"},
                     {"type": "ScrollRect", "content": {"ref": "list"}, "viewport": {"ref": "view"},
                      "horizontal": false}],
      "children": [
        {"name": "List", "id": "list", "transform": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                    "sizeDelta": [0, 290]},
         "components": [{"type": "VerticalLayoutGroup", "spacing": 10, "childControlWidth": true}],
         "children": [
           {"name": "Row0", "rect": true, "transform": {"sizeDelta": [0, 90]},
            "components": [{"type": "Image", "color": [1, 0, 0]}, {"type": "Button"}]},
           {"name": "Row1", "rect": true, "transform": {"sizeDelta": [0, 90]},
            "components": [{"type": "Image", "color": [1, 0, 0]}, {"type": "Button"}]},
           {"name": "Row2", "rect": true, "transform": {"sizeDelta": [0, 90]},
            "components": [{"type": "Image", "color": [1, 0, 0]}, {"type": "Button"}]}]}]},
     {"name": "Inner", "transform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                     "anchoredPosition": [0, 250], "sizeDelta": [40, 40]},
      "components": [{"type": "Image", "color": [0, 0, 1]}, {"type": "RectMask", "showMaskGraphic": false}],
      "children": [{"name": "Wide", "transform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                  "anchoredPosition": [20, 20], "sizeDelta": [100, 100]},
                    "components": [{"type": "Image", "color": [1, 0, 0]}]}]}]}]})";

class RectMaskTest : public ::testing::Test {
 protected:
  static EngineOptions Options(const test::TempDir& dir) {
    EngineOptions o;
    o.app.dataPath = dir.path();
    o.screen = {200, 300};
    return o;
  }
  RectMaskTest() : engine(Options(dir)) {
    RegisterUiComponents();
    dir.Write("resources/scenes/List.json", kScene);
    EXPECT_TRUE(engine.scenes.LoadScene("List"));
    for (const char* row : {"Ui/View/List/Row0", "Ui/View/List/Row1", "Ui/View/List/Row2"}) {
      SceneObject::Find(row)->GetComponent<Button>()->onClick += Action::From([this, row] { clicked += row; });
    }
  }
  // A tap at a screen point; the rows clicked, by path.
  std::string Tap(float x, float y) {
    clicked.clear();
    engine.events.Feed({.action = PointerInput::Action::Press, .position = {x, y}});
    engine.events.Feed({.action = PointerInput::Action::Release, .position = {x, y}});
    engine.Step(1.0f / 60);
    return clicked;
  }

  test::TempDir dir;
  Engine engine;
  UiRenderer renderer;
  std::string clicked;
};

TEST_F(RectMaskTest, NothingOfTheListIsDrawnOutsideTheViewport) {
  engine.Step(1.0f / 60);
  const Bitmap& frame = renderer.Render(engine);
  // The viewport spans x 50..149 and, counted from the top, y 100..199.
  int redInside = 0, redOutside = 0;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      if (frame.at(x, y) != kRed) continue;
      const bool inView = x >= 50 && x < 150 && y >= 100 && y < 200;
      const bool inInner = x >= 20 && x < 40 && y >= 10 && y < 30;  // where Wide meets Inner
      (inView ? redInside : inInner ? redInside : redOutside)++;
    }
  }
  EXPECT_EQ(redOutside, 0);
  EXPECT_EQ(redInside, 100 * 90 + 20 * 20);  // the first row, and the overlap of Inner and Wide
  EXPECT_EQ(frame.at(100, 195), kGrey);        // the gap between the first two rows
  EXPECT_EQ(frame.at(100, 205), kBlack);       // just below the viewport, where the second row is
  EXPECT_EQ(frame.at(10, 280), kBlack);        // Inner's own image is hidden
}

TEST_F(RectMaskTest, ATapOutsideTheViewportReachesNoneOfTheList) {
  EXPECT_EQ(Tap(100, 150), "Ui/View/List/Row0");
  EXPECT_EQ(Tap(100, 50), "");  // Row1 lies here, below the viewport
  EXPECT_EQ(Tap(100, 10), "");
  // Scrolled up by 100, the second row is inside and takes the tap there.
  auto* scroll = SceneObject::Find("Ui/View")->GetComponent<ScrollRect>();
  scroll->content->anchoredPosition = scroll->content->anchoredPosition + Vector2{0, 100};
  EXPECT_EQ(Tap(100, 150), "Ui/View/List/Row1");
  EXPECT_EQ(Tap(100, 220), "");  // the first row, now above the viewport
}

}  // namespace
}  // namespace hatchway

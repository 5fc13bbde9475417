// The user interface drawn as a player would see it: scene data with a camera, canvases,
// images with and without textures, texts, turned and hidden nodes, and a list clipped by a mask.
#include "platform/render/ui_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/rect_transform.h"
#include "platform/render/png_file.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_components.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

constexpr Rgba kBackground{0, 0, 128, 255}, kRed{255, 0, 0, 255};

// A 200x300 screen: a red box at (20, 30) from the lower left, 40 by 50, under a half-see-through
// green one; a marker picture in the middle; a text at the top; a second canvas sorted below.
constexpr const char* kScene = R"({"objects": [
  {"name": "Cam", "id": "cam", "components": [{"type": "Camera", "backgroundColor": [0, 0, 0.5]}]},
  {"name": "Unused", "components": [{"type": "Camera", "backgroundColor": [1, 1, 0]}]},
  {"name": "Front", "rect": true, "components": [{"type": "Canvas", "worldCamera": {"ref": "cam"}, "sortingOrder": 1}],
   "children": [
     {"name": "Red", "transform": {"anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [40, 55],
                                   "sizeDelta": [40, 50]},
      "components": [{"type": "Image", "color": [1, 0, 0]}],
      "children": [{"name": "Veil", "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    "components": [{"type": "Image", "color": [0, 1, 0, 0.5]}]}]},
     {"name": "Marker", "transform": {"sizeDelta": [60, 60]},
      "components": [{"type": "Image", "texture": "textures/marker"}]},
     {"name": "Title", "transform": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 40]},
      "components": [{"type": "Text", "text": "Loading", "fontSize": 24, "alignment": "MiddleCenter"}]},
     {"name": "Hidden", "active": false, "transform": {"sizeDelta": [200, 300]}, "components": [{"type": "Image"}]},
     {"name": "Off", "transform": {"sizeDelta": [200, 300]}, "components": [{"type": "Image", "enabled": false}]}]},
  {"name": "Back", "rect": true, "components": [{"type": "Canvas"}],
   "children": [{"name": "Everything", "transform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 "components": [{"type": "Image", "color": [1, 1, 1, 0.25]}]}]}]})";

// A 200 x 300 screen with its built-in resources in dir.
EngineOptions Options(const test::TempDir& dir) {
  EngineOptions o;
  o.app.dataPath = dir.path();
  o.screen = {200, 300};
  return o;
}

class UiRendererTest : public ::testing::Test {
 protected:
  UiRendererTest() : engine(Options(dir)) {
    RegisterUiComponents();
    // The marker: red along its top row of texels, white elsewhere.
    Bitmap marker(4, 4);
    marker.Clear({255, 255, 255, 255});
    for (int x = 0; x < 4; ++x) std::copy_n(&kRed.r, 4, marker.row(0) + x * 4);
    WritePng(dir / "resources/textures/marker.png", marker);
    dir.Write("resources/scenes/Screen.json", kScene);
    EXPECT_TRUE(engine.scenes.LoadScene("Screen"));
  }
  RectTransform* Node(const char* path) { return static_cast<RectTransform*>(SceneObject::Find(path)->transform()); }

  test::TempDir dir;
  Engine engine;
  UiRenderer renderer;
};

// The back canvas's quarter white over the camera's background.
const Rgba kVeiledBackground{64, 64, 160, 255};

TEST_F(UiRendererTest, CanvasesInSortingOrderAndElementsInTreeOrder) {
  const Bitmap& frame = renderer.Render(engine);
  ASSERT_EQ(frame.width(), 200);
  ASSERT_EQ(frame.height(), 300);
  EXPECT_EQ(frame.at(0, 299), kVeiledBackground);
  // The box spans x 20..59 and, counted from the top, y 300-80..300-31; its veil mixes in green.
  const Rgba box{127, 128, 0, 255};
  EXPECT_EQ(frame.at(20, 220), box);
  EXPECT_EQ(frame.at(59, 269), box);
  EXPECT_EQ(frame.at(19, 240), kVeiledBackground);
  EXPECT_EQ(frame.at(60, 240), kVeiledBackground);
  EXPECT_EQ(frame.at(40, 219), kVeiledBackground);
  EXPECT_EQ(frame.at(40, 270), kVeiledBackground);
  // The marker, 60x60 in the middle, red on top: its texels are 15 pixels tall.
  EXPECT_EQ(frame.at(100, 125), kRed);
  EXPECT_EQ(frame.at(100, 160), (Rgba{255, 255, 255, 255}));
  // The text is drawn in its band at the top and nowhere near the edges.
  int inked = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) inked += frame.at(x, y) != kVeiledBackground;
  EXPECT_GT(inked, 100);
  for (int y = 0; y < 40; ++y) {
    EXPECT_EQ(frame.at(0, y), kVeiledBackground);
    EXPECT_EQ(frame.at(199, y), kVeiledBackground);
  }
}

TEST_F(UiRendererTest, ATextTooBigToDrawIsDrawnAtTheLargestSizeWithOneErrorLineNamingIt) {
  LogCapture log;
  auto* title = SceneObject::Find("Front/Title")->GetComponent<Text>();
  title->text = "L";
  title->fontSize = 100000;  // as game code or scene data may set it
  const Bitmap* frame = nullptr;
  for (int i = 0; i < 2; ++i) ASSERT_NO_THROW(frame = &renderer.Render(engine));
  const auto errors = log.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "the text of Front/Title asks for font size 100000: drawn at 2048, the largest size there is");
  // Still the rest of the screen.
  EXPECT_EQ(frame->at(0, 299), kVeiledBackground);
}

TEST_F(UiRendererTest, HiddenElementsAndDisabledComponentsAreNotDrawn) {
  const Bitmap before = renderer.Render(engine);
  SceneObject::Find("Front")->SetActive(false);  // the camera stays
  SceneObject::Find("Back/Everything")->GetComponent<Image>()->color.a = 0;
  const Bitmap& after = renderer.Render(engine);
  EXPECT_NE(before, after);
  for (int y = 0; y < 300; y += 7)
    for (int x = 0; x < 200; x += 7) ASSERT_EQ(after.at(x, y), kBackground) << x << "," << y;
}

// Where the red top row of the marker is: the mean of its red pixels, from the picture's centre.
Vector2 RedFromCentre(const Bitmap& frame) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      const Rgba c = frame.at(x, y);
      if (c.r > 200 && c.g < 60 && c.b < 60) sx += x + 0.5, sy += y + 0.5, ++n;
    }
  return n ? Vector2{float(sx / n - frame.width() / 2.0), float(sy / n - frame.height() / 2.0)} : Vector2{};
}

TEST_F(UiRendererTest, TurnedNodesTurnTheirPixelsClockwiseForNegativeAngles) {
  // The box would count as red too: keep only the marker.
  SceneObject::Find("Front/Red")->SetActive(false);
  auto* marker = Node("Front/Marker");
  const Vector2 upright = RedFromCentre(renderer.Render(engine));
  const float radius = std::hypot(upright.x, upright.y);
  // The row of texels 0 is 15 pixels tall, its centre 22.5 above the middle; filtering shades its
  // lower half.
  ASSERT_NEAR(radius, 24.5f, 1);
  for (float degrees : {0.0f, -30.0f, -90.0f, -135.0f, -180.0f, -270.0f, 45.0f}) {
    marker->SetLocalEulerAngles({0, 0, degrees});
    const Vector2 red = RedFromCentre(renderer.Render(engine));
    // Screen y runs down: the marker's top starts above the centre and, turning clockwise on
    // the screen, goes to the right first.
    const float a = -degrees * 3.14159265f / 180;
    EXPECT_NEAR(red.x, radius * std::sin(a), 1.5f) << degrees;
    EXPECT_NEAR(red.y, -radius * std::cos(a), 1.5f) << degrees;
  }
}

TEST_F(UiRendererTest, ScaledPicturesKeepTheLayout) {
  const Bitmap whole = renderer.Render(engine);
  const Bitmap& half = renderer.Render(engine, 0.5f);
  ASSERT_EQ(half.width(), 100);
  ASSERT_EQ(half.height(), 150);
  EXPECT_EQ(half.at(10, 110), whole.at(20, 220));
  EXPECT_EQ(half.at(29, 134), whole.at(59, 269));
  EXPECT_EQ(half.at(50, 62), kRed);
  // The text is half as wide.
  auto inkWidth = [](const Bitmap& b, int rows) {
    int left = b.width(), right = 0;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < b.width(); ++x)
        if (b.at(x, y) != kVeiledBackground) left = std::min(left, x), right = std::max(right, x);
    return right - left;
  };
  EXPECT_NEAR(inkWidth(half, 20), inkWidth(whole, 40) / 2.0, 2);
}

TEST_F(UiRendererTest, TheSameFrameTwiceGivesTheSameBytes) {
  Node("Front/Marker")->SetLocalEulerAngles({0, 0, -37});
  const Bitmap first = renderer.Render(engine);
  UiRenderer other;
  EXPECT_EQ(other.Render(engine), first);
  EXPECT_EQ(EncodePng(renderer.Render(engine)), EncodePng(first));
}

// A scroll view whose viewport is a RectMask: its list drawn to a picture shows nothing outside
// the viewport, and a tap outside the viewport reaches none of it.
constexpr Rgba kGrey{128, 128, 128, 255}, kBlack{0, 0, 0, 255};

// A 200 x 300 screen; the viewport is 100 x 100 with its lower left corner at (50, 100); its list
// of three red rows of 100 x 90 (gaps of 10) hangs from the viewport's top, two thirds of it
// below the viewport. A second mask inside the first, "Inner", clips its child to their overlap.
constexpr const char* kMaskedList = R"({"objects": [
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
  RectMaskTest() : engine(Options(dir)) {
    RegisterUiComponents();
    dir.Write("resources/scenes/List.json", kMaskedList);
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

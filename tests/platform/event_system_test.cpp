// The pointer event system on a screen built in code: hit testing, and which object gets which
// event of a press, a drag and the wheel.
#include "platform/ui/event_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/execute_events.h"
#include "platform/ui/text.h"
#include "support/ui_screen.h"

namespace hatchway {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string>* trace = nullptr;

void Note(const Component& c, const char* what, const PointerEventData& e) {
  trace->push_back(c.name() + ":" + what + "@" + std::to_string(static_cast<int>(e.position.x)) + "," +
                   std::to_string(static_cast<int>(e.position.y)));
}

// Takes press, release and click.
struct Pressable : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
  void OnPointerDown(PointerEventData& e) override { Note(*this, "down", e); }
  void OnPointerUp(PointerEventData& e) override { Note(*this, "up", e); }
  void OnPointerClick(PointerEventData& e) override { Note(*this, "click", e); }
};

struct Clickable : Component, IPointerClickHandler {
  void OnPointerClick(PointerEventData& e) override { Note(*this, "click", e); }
};

struct Draggable : Component, IBeginDragHandler, IDragHandler, IEndDragHandler, IScrollHandler {
  void OnBeginDrag(PointerEventData& e) override { Note(*this, "begin", e); }
  void OnDrag(PointerEventData& e) override { Note(*this, "drag", e); }
  void OnEndDrag(PointerEventData& e) override { Note(*this, "end", e); }
  void OnScroll(PointerEventData& e) override {
    trace->push_back(name() + ":scroll " + std::to_string(static_cast<int>(e.scrollDelta.y)));
  }
};

class EventSystemTest : public ::testing::Test {
 protected:
  EventSystemTest() { trace = &events; }
  ~EventSystemTest() override { trace = nullptr; }

  std::vector<std::string> HitNames(float x, float y) {
    std::vector<RaycastResult> hits;
    ui.engine.events.RaycastAll({x, y}, hits);
    std::vector<std::string> names;
    for (const auto& h : hits) names.push_back(h.gameObject->name);
    return names;
  }

  test::UiScreen ui;
  std::vector<std::string> events;
};

TEST_F(EventSystemTest, HitTestListsEverythingUnderThePointFrontMostFirst) {
  auto* panel = ui.Box("Panel", 0, 0, 1000, 1000);
  ui.Box("Child", 100, 100, 200, 200, panel);
  ui.Box("Later", 150, 150, 100, 100);  // a later sibling of the panel: drawn over both
  auto* off = ui.Box("Off", 100, 100, 50, 50, panel);
  off->gameObject()->SetActive(false);
  ui.Box("NoHits", 100, 100, 50, 50, panel)->gameObject()->GetComponent<Image>()->raycastTarget = false;
  ui.Box("Disabled", 100, 100, 50, 50, panel)->gameObject()->GetComponent<Image>()->enabled = false;
  ui.Empty("NoGraphic", 100, 100, 50, 50, panel);
  // Outside every canvas nothing is drawn, so nothing is hit.
  ui.engine.scene.Create("Loose", true)->AddComponent<Image>();
  auto* top = ui.AddCanvas("Top", 5);
  ui.Box("Overlay", 0, 0, 120, 120, top);
  auto* under = ui.AddCanvas("Under", -1);
  ui.Box("Floor", 0, 0, 1080, 1920, under);

  EXPECT_THAT(HitNames(110, 110), ElementsAre("Overlay", "Child", "Panel", "Floor"));
  EXPECT_THAT(HitNames(200, 200), ElementsAre("Later", "Child", "Panel", "Floor"));
  EXPECT_THAT(HitNames(999, 999), ElementsAre("Panel", "Floor"));  // edges belong to the box
  EXPECT_THAT(HitNames(1001, 500), ElementsAre("Floor"));

  // Two canvases of one sort order: the one made later is on top.
  auto* same = ui.AddCanvas("Same", 0);
  ui.Box("Sheet", 900, 0, 100, 100, same);
  EXPECT_THAT(HitNames(950, 50), ElementsAre("Sheet", "Panel", "Floor"));
  // Turning the canvas off takes its whole tree off the screen.
  same->gameObject()->SetActive(false);
  EXPECT_THAT(HitNames(950, 50), ElementsAre("Panel", "Floor"));
}

TEST_F(EventSystemTest, HitTestFollowsScaleAndRotation) {
  auto* holder = ui.Empty("Holder", 500, 500, 100, 100);
  holder->localScale = {2, 2, 1};  // 200 x 200 around (550, 550)
  ui.Box("Scaled", 500, 500, 100, 100, holder);
  EXPECT_THAT(HitNames(455, 455), ElementsAre("Scaled"));
  EXPECT_THAT(HitNames(445, 550), IsEmpty());

  auto* bar = ui.Box("Bar", 100, 1000, 400, 40);  // centre (300, 1020)
  bar->SetLocalEulerAngles({0, 0, 90});           // now 40 wide and 400 high
  EXPECT_THAT(HitNames(300, 1200), ElementsAre("Bar"));
  EXPECT_THAT(HitNames(450, 1020), IsEmpty());
}

TEST_F(EventSystemTest, ATapPressesTheFirstHandlerUpTheTreeAndClicksIt) {
  auto* row = ui.Box("Row", 0, 0, 1000, 200);
  row->gameObject()->AddComponent<Pressable>();
  auto* icon = ui.Box("Icon", 0, 0, 100, 100, row);
  ui.Box("Label", 500, 300, 100, 100)->gameObject()->AddComponent<Clickable>();

  ui.Tap(50, 50);  // the icon has no handler: its parent takes it
  EXPECT_THAT(events, ElementsAre("Row:down@50,50", "Row:up@50,50", "Row:click@50,50"));
  events.clear();
  ui.Tap(550, 350);  // no down handler on the label: it is pressed as the click handler
  EXPECT_THAT(events, ElementsAre("Label:click@550,350"));
  EXPECT_EQ(ui.engine.events.pointer().clickCount, 1);

  // Released somewhere else: up, but no click.
  events.clear();
  ui.Press(50, 50);
  EXPECT_EQ(ui.engine.events.pointer().pointerPress.get(), row->gameObject());
  EXPECT_EQ(ui.engine.events.pointer().rawPointerPress.get(), icon->gameObject());
  ui.Release(50, 1500);
  EXPECT_THAT(events, ElementsAre("Row:down@50,50", "Row:up@50,1500"));
  EXPECT_EQ(ui.engine.events.pointer().pointerPress.get(), nullptr);

  // Two quick presses on one object count up; a pause starts again.
  for (int i = 0; i < 30; ++i) ui.Step();
  ui.Tap(50, 50);
  ui.Tap(50, 50);
  EXPECT_EQ(ui.engine.events.pointer().clickCount, 2);
  for (int i = 0; i < 30; ++i) ui.Step();
  ui.Tap(50, 50);
  EXPECT_EQ(ui.engine.events.pointer().clickCount, 1);

  events.clear();
  ui.Tap(1050, 1900);  // nothing there
  EXPECT_THAT(events, IsEmpty());
}

TEST_F(EventSystemTest, ADragBeginsPastTheThresholdAndCancelsTheClick) {
  auto* list = ui.Box("List", 0, 0, 1000, 1000);
  list->gameObject()->AddComponent<Draggable>();
  ui.Box("Item", 0, 0, 1000, 100, list)->gameObject()->AddComponent<Pressable>();

  ui.Press(100, 50);
  ui.Move(105, 55);  // 7 px: not yet
  EXPECT_THAT(events, ElementsAre("Item:down@100,50"));
  ui.Move(110, 50);  // 10 px from the press
  ui.Move(110, 80);
  ui.Release(110, 90);
  EXPECT_THAT(events, ElementsAre("Item:down@100,50", "List:begin@110,50", "Item:up@110,50", "List:drag@110,50",
                                  "List:drag@110,80", "List:drag@110,90", "List:end@110,90"));
  EXPECT_FALSE(ui.engine.events.pointer().dragging);

  // Moving without a press drags nothing; a short wiggle still clicks.
  events.clear();
  ui.Move(300, 300);
  ui.Press(100, 50);
  ui.Move(103, 50);
  ui.Release(103, 50);
  EXPECT_THAT(events, ElementsAre("Item:down@100,50", "Item:up@103,50", "Item:click@103,50"));
}

TEST_F(EventSystemTest, TheWheelGoesToTheFirstScrollHandlerUpTheTree) {
  auto* view = ui.Box("View", 0, 0, 500, 500);
  view->gameObject()->AddComponent<Draggable>();
  ui.Box("Cell", 0, 0, 100, 100, view);
  ui.Wheel(50, 50, 0, -3);
  ui.Wheel(700, 700, 0, 1);  // nothing there
  EXPECT_THAT(events, ElementsAre("View:scroll -3"));
  EXPECT_EQ(ui.engine.events.pointer().scrollDelta, (Vector2{}));
}

TEST_F(EventSystemTest, ButtonsClickFromTaps) {
  auto* retry = ui.Box("Retry", 400, 400, 200, 100);
  auto* button = retry->gameObject()->AddComponent<Button>();
  ui.Box("Label", 450, 420, 100, 60, retry)->gameObject()->AddComponent<Text>();
  int clicks = 0;
  button->onClick += Action::From([&] { ++clicks; });
  ui.Tap(500, 450);  // on the label
  ui.Tap(410, 410);
  EXPECT_EQ(clicks, 2);
  button->interactable = false;
  ui.Tap(500, 450);
  EXPECT_EQ(clicks, 2);
}

// A handler may destroy what the pointer is pressing or dragging; the rest of the press
// then reaches nothing.
TEST_F(EventSystemTest, ObjectsDestroyedDuringAPressGetNoMoreEvents) {
  struct Vanishing : Pressable {
    void OnPointerDown(PointerEventData& e) override {
      Pressable::OnPointerDown(e);
      SceneObject::Destroy(gameObject());
    }
  };
  auto* box = ui.Box("Box", 0, 0, 100, 100);
  box->gameObject()->AddComponent<Vanishing>();
  box->gameObject()->AddComponent<Draggable>();
  ui.Press(50, 50);
  ui.Move(90, 90);
  EXPECT_FALSE(ui.engine.events.pointer().pointerPressRaycast);  // what was hit reads as gone
  ui.Release(90, 90);
  EXPECT_THAT(events, ElementsAre("Box:down@50,50"));
}

// A tap (press and release in one frame) meets the screen as it was shown when it came, even if
// the press opened something over it; a release in a later frame meets the new screen.
TEST_F(EventSystemTest, ATapInOneFrameIsHitTestedOnce) {
  struct Opener : Pressable {
    RectTransform* cover = nullptr;
    void OnPointerDown(PointerEventData& e) override {
      Pressable::OnPointerDown(e);
      cover->gameObject()->SetActive(true);
    }
  };
  auto* opener = ui.Box("Opener", 0, 0, 100, 100)->gameObject()->AddComponent<Opener>();
  opener->cover = ui.Box("Cover", 0, 0, 100, 100);
  opener->cover->gameObject()->AddComponent<Clickable>();
  opener->cover->gameObject()->SetActive(false);

  ui.Tap(50, 50);
  EXPECT_THAT(events, ElementsAre("Opener:down@50,50", "Opener:up@50,50", "Opener:click@50,50"));
  events.clear();
  opener->cover->gameObject()->SetActive(false);
  ui.Press(50, 50);
  ui.Release(50, 50);
  EXPECT_THAT(events, ElementsAre("Opener:down@50,50", "Opener:up@50,50"));
}

TEST(ExecuteEvents, DeliversToEnabledHandlersOnOneObjectOrUpTheTree) {
  std::vector<std::string> events;
  trace = &events;
  test::UiScreen ui;
  auto* parent = ui.Empty("Parent", 0, 0, 10, 10);
  auto* first = parent->gameObject()->AddComponent<Clickable>();
  parent->gameObject()->AddComponent<Clickable>();
  auto* child = ui.Empty("Child", 0, 0, 10, 10, parent)->gameObject();
  PointerEventData data;

  EXPECT_FALSE(ExecuteEvents::Execute(child, data, PointerEventKind::Click));  // not its parents
  EXPECT_FALSE(ExecuteEvents::Execute(nullptr, data, PointerEventKind::Click));
  EXPECT_FALSE(ExecuteEvents::CanHandle(parent->gameObject(), PointerEventKind::Down));
  EXPECT_EQ(ExecuteEvents::GetEventHandler(child, PointerEventKind::Click), parent->gameObject());
  EXPECT_EQ(ExecuteEvents::GetEventHandler(child, PointerEventKind::Drag), nullptr);
  EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(child, data, PointerEventKind::Click), parent->gameObject());
  EXPECT_THAT(events, ElementsAre("Parent:click@0,0", "Parent:click@0,0"));  // both handlers

  events.clear();
  first->enabled = false;
  EXPECT_TRUE(ExecuteEvents::Execute(parent->gameObject(), data, PointerEventKind::Click));
  EXPECT_THAT(events, ElementsAre("Parent:click@0,0"));
  parent->gameObject()->SetActive(false);
  EXPECT_FALSE(ExecuteEvents::Execute(parent->gameObject(), data, PointerEventKind::Click));
  trace = nullptr;
}

}  // namespace
}  // namespace hatchway

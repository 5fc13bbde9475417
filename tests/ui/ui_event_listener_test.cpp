// UIEventListener on a real screen: taps fed to the event system, listeners in their lists, and
// the pass-through to what lies beneath.
#include "ui/ui_event_listener.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "support/ui_screen.h"

namespace hatchway {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string>* trace = nullptr;

struct DownUpClick : Component, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler {
  void OnPointerDown(PointerEventData&) override { trace->push_back(name() + ":down"); }
  void OnPointerUp(PointerEventData&) override { trace->push_back(name() + ":up"); }
  void OnPointerClick(PointerEventData&) override { trace->push_back(name() + ":click"); }
};

struct ClickOnly : Component, IPointerClickHandler {
  void OnPointerClick(PointerEventData&) override { trace->push_back(name() + ":click"); }
};

class UIEventListenerTest : public ::testing::Test {
 protected:
  // Under: a 500 x 500 element that handles all three kinds; Overlay: the listener over it.
  UIEventListenerTest() {
    trace = &events;
    ui.Box("Under", 0, 0, 500, 500)->gameObject()->AddComponent<DownUpClick>();
    overlay = ui.Box("Overlay", 0, 0, 500, 500);
    listener = overlay->gameObject()->AddComponent<UIEventListener>();
  }
  ~UIEventListenerTest() override { trace = nullptr; }

  UIEventListener::Listener Note(const std::string& what) {
    return UIEventListener::Listener::From([this, what](PointerEventData&) { events.push_back(what); });
  }

  test::UiScreen ui;
  std::vector<std::string> events;
  RectTransform* overlay;
  UIEventListener* listener;
};

TEST_F(UIEventListenerTest, WithoutPassThroughTheElementSwallowsTheEvent) {
  ui.Tap(100, 100);
  EXPECT_THAT(events, IsEmpty());
  listener->AddDownListener(Note("down"));
  listener->AddUpListener(Note("up"));
  listener->AddClickListener(Note("click"));
  ui.Tap(100, 100);
  EXPECT_THAT(events, ElementsAre("down", "up", "click"));
}

TEST_F(UIEventListenerTest, PassThroughHandsEachKindToTheFirstElementBeneathThatTakesIt) {
  listener->isAllowThrough = true;
  ui.Tap(100, 100);  // no listeners at all
  EXPECT_THAT(events, ElementsAre("Under:down", "Under:up", "Under:click"));

  // Between them an element without handlers and one that takes clicks only.
  events.clear();
  auto* middle = ui.Box("Middle", 0, 0, 500, 500);
  middle->SetSiblingIndex(1);  // above Under, below Overlay
  ui.Box("Clicks", 0, 0, 500, 500)->SetSiblingIndex(2);
  SceneObject::Find("Canvas/Clicks")->AddComponent<ClickOnly>();
  listener->AddDownListener(Note("listener down"));
  ui.Tap(100, 100);
  EXPECT_THAT(events, ElementsAre("listener down", "Under:down", "Under:up", "Clicks:click"));
}

TEST_F(UIEventListenerTest, AChildOfTheListenerIsAValidTarget) {
  listener->isAllowThrough = true;
  ui.Box("Child", 0, 0, 100, 100, overlay)->gameObject()->AddComponent<ClickOnly>();
  // As the event system hands it a click on the listener with the pointer over the child.
  PointerEventData data;
  data.position = {50, 50};
  listener->OnPointerClick(data);
  EXPECT_THAT(events, ElementsAre("Child:click"));
}

TEST_F(UIEventListenerTest, DuplicatesRunTwiceAndARemoveTakesOne) {
  int calls = 0;
  struct Counter {
    int* calls;
    void Count(PointerEventData&) { ++*calls; }
  } counter{&calls};
  const auto bound = UIEventListener::Listener::Bind(&counter, &Counter::Count);
  listener->AddClickListener(bound);
  listener->AddClickListener(UIEventListener::Listener::Bind(&counter, &Counter::Count));  // equal to bound
  ui.Tap(100, 100);
  EXPECT_EQ(calls, 2);
  listener->RemoveClickListener(bound);
  listener->RemoveDownListener(bound);  // not in that list: nothing happens
  ui.Tap(100, 100);
  EXPECT_EQ(calls, 3);
  listener->RemoveClickListener(bound);
  listener->RemoveClickListener(bound);
  ui.Tap(100, 100);
  EXPECT_EQ(calls, 3);
}

TEST_F(UIEventListenerTest, ListenersChangingTheListDuringADispatch) {
  UIEventListener::Listener first, second, added = Note("added");
  first = UIEventListener::Listener::From([&](PointerEventData&) {
    events.push_back("first");
    listener->RemoveClickListener(first);   // itself
    listener->RemoveClickListener(second);  // and the one after it
    listener->AddClickListener(added);
  });
  second = Note("second");
  listener->AddClickListener(first);
  listener->AddClickListener(second);
  listener->AddClickListener(Note("third"));
  ui.Tap(100, 100);
  // Those there when the click came, each once; the one added waits for the next click.
  EXPECT_THAT(events, ElementsAre("first", "second", "third"));
  events.clear();
  ui.Tap(100, 100);
  EXPECT_THAT(events, ElementsAre("third", "added"));
}

TEST_F(UIEventListenerTest, TwoOverlappingPassThroughListenersReachEachOtherOnce) {
  listener->isAllowThrough = true;
  listener->AddClickListener(Note("top"));
  auto* box = ui.Box("Second", 0, 0, 500, 500);
  box->SetSiblingIndex(1);  // between Under and Overlay
  auto* second = box->gameObject()->AddComponent<UIEventListener>();
  second->isAllowThrough = true;
  second->AddClickListener(Note("second"));
  ui.Tap(100, 100);
  EXPECT_THAT(events, ElementsAre("Under:down", "Under:up", "top", "second", "Under:click"));
}

TEST_F(UIEventListenerTest, AFailingListenerEndsItsDispatch) {
  listener->isAllowThrough = true;
  listener->AddClickListener(UIEventListener::Listener::From([](PointerEventData&) { throw std::runtime_error("boom"); }));
  listener->AddClickListener(Note("after"));
  LogCapture log;
  ui.Tap(100, 100);
  EXPECT_THAT(events, ElementsAre("Under:down", "Under:up"));  // neither the later listener nor the click beneath
  EXPECT_TRUE(log.Contains(LogLevel::Error, "pointer event handler failed: boom"));
  events.clear();
  ui.Tap(100, 100);  // the next tap runs as before
  EXPECT_THAT(events, ElementsAre("Under:down", "Under:up"));
}

TEST_F(UIEventListenerTest, ACopyKeepsTheSettingNotTheListeners) {
  listener->isAllowThrough = true;
  listener->AddClickListener(Note("x"));
  auto* copy = SceneObject::Instantiate(*overlay->gameObject())->GetComponent<UIEventListener>();
  EXPECT_TRUE(copy->isAllowThrough);
  EXPECT_TRUE(copy->clickActionList.empty());
}

}  // namespace
}  // namespace hatchway

/*
 * Builds pointer-test scenes on a live engine and drives them frame by frame. Empty and Box turn
 * screen rectangles into scene objects under a canvas, while each gesture queues its inputs
 * through Feed and then calls Step, so the frame that handles them is over by the time it returns.
 */
#include "support/ui_screen.h"

namespace hatchway::test {
namespace {

EngineOptions ScreenOptions() {
  EngineOptions o;
  o.screen = {1080, 1920};
  return o;
}

}  // namespace

UiScreen::UiScreen() : engine(ScreenOptions()) { canvas = AddCanvas("Canvas", 0); }

RectTransform* UiScreen::AddCanvas(const std::string& name, int sortingOrder) {
  auto* obj = engine.scene.Create(name, true);
  obj->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return static_cast<RectTransform*>(obj->transform());
}

RectTransform* UiScreen::Empty(const std::string& name, float x, float y, float w, float h, Transform* parent) {
  auto* rt = static_cast<RectTransform*>(engine.scene.Create(name, true, parent ? parent : canvas)->transform());
  rt->sizeDelta = {w, h};
  // The position is that of the pivot, not of the corner: with x = 100, w = 200 and a pivot of 0.5
  // it lies at 200.
  rt->SetPosition({x + w * rt->pivot.x, y + h * rt->pivot.y, 0});
  return rt;
}

RectTransform* UiScreen::Box(const std::string& name, float x, float y, float w, float h, Transform* parent) {
  auto* rt = Empty(name, x, y, w, h, parent);
  rt->gameObject()->AddComponent<Image>();
  return rt;
}

void UiScreen::Feed(PointerInput::Action action, float x, float y, Vector2 scroll) {
  engine.events.Feed({.action = action, .position = {x, y}, .scroll = scroll});
}

void UiScreen::Press(float x, float y) {
  Feed(PointerInput::Action::Press, x, y);
  Step();
}

void UiScreen::Move(float x, float y) {
  Feed(PointerInput::Action::Move, x, y);
  Step();
}

void UiScreen::Release(float x, float y) {
  Feed(PointerInput::Action::Release, x, y);
  Step();
}

void UiScreen::Tap(float x, float y) {
  Feed(PointerInput::Action::Press, x, y);
  Feed(PointerInput::Action::Release, x, y);
  Step();
}

void UiScreen::Wheel(float x, float y, float dx, float dy) {
  Feed(PointerInput::Action::Wheel, x, y, {dx, dy});
  Step();
}

// A 64th of a second is exact in binary floating point, so 64 steps add up to one second without
// rounding.
void UiScreen::Step() { engine.Step(1.0f / 64); }

}  // namespace hatchway::test

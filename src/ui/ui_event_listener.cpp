#include "ui/ui_event_listener.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/event.h"
#include "platform/ui/event_system.h"
#include "platform/ui/execute_events.h"

namespace hatchway {
namespace {

// The listeners whose pass-through is running, innermost last. An element met again while its own
// pass-through of the same event runs is skipped: two overlapping elements that both let events
// through would otherwise hand the event to each other without end.
struct Passing {
  const SceneObject* obj;
  const PointerEventData* data;
  PointerEventKind kind;
};
std::vector<Passing> passing;

bool IsPassing(const SceneObject* obj, const PointerEventData& data, PointerEventKind kind) {
  return std::any_of(passing.begin(), passing.end(),
                     [&](const Passing& p) { return p.obj == obj && p.data == &data && p.kind == kind; });
}

}  // namespace

UIEventListener::UIEventListener(const UIEventListener& o)
    : Copyable<UIEventListener>(o),
      IPointerDownHandler(),
      IPointerUpHandler(),
      IPointerClickHandler(),
      isAllowThrough(o.isAllowThrough) {}

void UIEventListener::AddDownListener(Listener listener) { downActionList.push_back(std::move(listener)); }
void UIEventListener::AddUpListener(Listener listener) { upActionList.push_back(std::move(listener)); }
void UIEventListener::AddClickListener(Listener listener) { clickActionList.push_back(std::move(listener)); }
void UIEventListener::RemoveDownListener(const Listener& listener) { RemoveFirst(downActionList, listener); }
void UIEventListener::RemoveUpListener(const Listener& listener) { RemoveFirst(upActionList, listener); }
void UIEventListener::RemoveClickListener(const Listener& listener) { RemoveFirst(clickActionList, listener); }

void UIEventListener::OnPointerDown(PointerEventData& eventData) {
  InvokeActionList(downActionList, eventData, PointerEventKind::Down);
}

void UIEventListener::OnPointerUp(PointerEventData& eventData) {
  InvokeActionList(upActionList, eventData, PointerEventKind::Up);
}

void UIEventListener::OnPointerClick(PointerEventData& eventData) {
  InvokeActionList(clickActionList, eventData, PointerEventKind::Click);
}

void UIEventListener::InvokeActionList(const std::vector<Listener>& actionList, PointerEventData& eventData,
                                       PointerEventKind kind) {
  if (!actionList.empty()) {
    // A copy: a listener may add or remove listeners of this list while it runs.
    const std::vector<Listener> now = actionList;
    for (const auto& listener : now) listener(eventData);
  }
  if (isAllowThrough) PassThrough(eventData, kind);
}

void UIEventListener::PassThrough(PointerEventData& eventData, PointerEventKind kind) {
  SceneObject* self = gameObject();
  std::vector<RaycastResult> hits;
  EventSystem::current().RaycastAll(eventData.position, hits);
  passing.push_back({self, &eventData, kind});
  struct Pop {
    ~Pop() { passing.pop_back(); }
  } pop;
  for (const auto& hit : hits) {
    SceneObject* obj = hit.gameObject.get();
    if (obj == self || IsPassing(obj, eventData, kind)) continue;
    if (ExecuteEvents::Execute(obj, eventData, kind)) return;
  }
}

void UIEventListener::LoadFields(const nlohmann::json& fields) {
  isAllowThrough = fields.value("isAllowThrough", isAllowThrough);
}

}  // namespace hatchway

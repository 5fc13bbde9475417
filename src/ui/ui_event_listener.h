#pragma once
// Pointer down, up and click of an element handed to lists of callbacks; with isAllowThrough the
// same event then goes on to the front-most other element under the pointer that handles it, so
// an overlay that listens to taps does not block what lies beneath.
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/delegate.h"
#include "platform/scene/component.h"
#include "platform/ui/event_handlers.h"

namespace hatchway {

class UIEventListener : public Copyable<UIEventListener>,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler {
 public:
  using Listener = Delegate<void(PointerEventData&)>;

  UIEventListener() = default;
  // A copy keeps the setting but not the listeners added by code.
  UIEventListener(const UIEventListener& o);

  bool isAllowThrough = false;
  std::vector<Listener> downActionList;
  std::vector<Listener> upActionList;
  std::vector<Listener> clickActionList;

  // Duplicates are kept; a remove takes the first equal entry and ignores absent ones.
  void AddDownListener(Listener listener);
  void AddUpListener(Listener listener);
  void AddClickListener(Listener listener);
  void RemoveDownListener(const Listener& listener);
  void RemoveUpListener(const Listener& listener);
  void RemoveClickListener(const Listener& listener);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;

  void LoadFields(const nlohmann::json& fields) override;

 private:
  // Calls the listeners that the list holds when the event arrives, each once, even one that an
  // earlier listener removes, but none added meanwhile; then the pass-through. A failing listener
  // ends it.
  void InvokeActionList(const std::vector<Listener>& actionList, PointerEventData& eventData, PointerEventKind kind);
  void PassThrough(PointerEventData& eventData, PointerEventKind kind);
};

}  // namespace hatchway

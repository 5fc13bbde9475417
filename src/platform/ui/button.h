#pragma once
// A button: a tap on it, or a click from code, calls the listeners of onClick.
#include <nlohmann/json.hpp>

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/ui/event_handlers.h"

namespace hatchway {

class Button : public Copyable<Button>, public IPointerClickHandler {
 public:
  Button() = default;
  // A copy keeps the settings but not the listeners added by code.
  Button(const Button& o) : Copyable<Button>(o), interactable(o.interactable) {}

  Event onClick;
  bool interactable = true;

  // What a tap does: calls onClick, only while the button is active, enabled and interactable.
  void Click();
  // A tap from the event system: the left button clicks.
  void OnPointerClick(PointerEventData& eventData) override;

  void LoadFields(const nlohmann::json& fields) override {
    interactable = fields.value("interactable", interactable);
  }
};

}  // namespace hatchway

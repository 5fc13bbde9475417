#pragma once
// An on/off switch: a click flips it; its graphic (a check mark) is shown only while it is on.
// onValueChanged gets the new state each time it changes, by a click or by code.
//
// Scene data: "isOn", "interactable", "graphic" (an object of the same scene data with a Graphic).
#include <nlohmann/json_fwd.hpp>

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/graphic.h"
#include "platform/ui/node_path.h"

namespace hatchway {

class Toggle : public Copyable<Toggle>, public IPointerClickHandler {
 public:
  Toggle() = default;
  // A copy keeps the state and settings, and the check mark of its own tree, but not the
  // listeners added by code.
  Toggle(const Toggle& o);

  bool isOn() const { return isOn_; }
  // Calls onValueChanged only when the state changes.
  void SetIsOn(bool on);

  Ref<Graphic> graphic;
  bool interactable = true;
  EventOf<bool> onValueChanged;

  void Awake() override;
  // The left button flips it, while it is active, enabled and interactable.
  void OnPointerClick(PointerEventData& eventData) override;

  void LoadFields(const nlohmann::json& fields) override;
  void LinkFields(const nlohmann::json& fields, const SceneLinks& links) override;

 private:
  void ShowState();

  bool isOn_ = false;
  NodePath<Graphic> graphicPath_;
};

}  // namespace hatchway

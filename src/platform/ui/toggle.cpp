/*
 * Keeps a toggle's state and its graphic in step: clicks and code change the state through
 * SetIsOn, while loading sets it without telling listeners and leaves showing it to Awake.
 */
#include "platform/ui/toggle.h"

#include <nlohmann/json.hpp>

#include "platform/scene/scene_data.h"

namespace hatchway {

Toggle::Toggle(const Toggle& o)
    : Copyable<Toggle>(o), IPointerClickHandler(), graphic(o.graphic), interactable(o.interactable), isOn_(o.isOn_) {
  graphicPath_.Record(o, o.graphic.get());
}

void Toggle::Awake() {
  graphic = graphicPath_.Take(*this, graphic.get());
  ShowState();
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  // Shown before the listeners run, so they find the graphic up to date. isOn_ is set by then too,
  // so a listener that passes the same state back ends at the check above.
  ShowState();
  onValueChanged.Invoke(isOn_);
}

void Toggle::ShowState() {
  if (Graphic* g = graphic.get()) g->enabled = isOn_;
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button == InputButton::Left && isActiveAndEnabled() && interactable) SetIsOn(!isOn_);
}

void Toggle::LoadFields(const nlohmann::json& fields) {
  isOn_ = fields.value("isOn", isOn_);
  interactable = fields.value("interactable", interactable);
}

void Toggle::LinkFields(const nlohmann::json& fields, const SceneLinks& links) {
  graphic = links.Get<Graphic>(fields, "graphic", "Graphic");
}

}  // namespace hatchway

/*
 * Edits a text through the event system's selection. A click asks for the selection, OnSelect then
 * turns on focus, typed text goes through SetText, and OnDeselect ends the edit. The text kept
 * here is the master copy; the Text element is only overwritten from it.
 */
#include "platform/ui/input_field.h"

#include <nlohmann/json.hpp>

#include "platform/scene/scene_data.h"
#include "platform/ui/event_system.h"

namespace hatchway {

InputField::InputField(const InputField& o)
    : Copyable<InputField>(o),
      IPointerClickHandler(),
      ISelectHandler(),
      IDeselectHandler(),
      ITextInputHandler(),
      textComponent(o.textComponent),
      interactable(o.interactable),
      text_(o.text_) {
  // The copied reference still names the source's Text; the path recorded here lets Awake replace
  // it with the one in the copy's own tree.
  textPath_.Record(o, o.textComponent.get());
}

void InputField::Awake() {
  textComponent = textPath_.Take(*this, textComponent.get());
  ShowText();
}

void InputField::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  ShowText();
  // Raised last, so listeners find both the field and its Text element up to date.
  onValueChanged.Invoke(text_);
}

void InputField::ShowText() {
  if (Text* t = textComponent.get()) t->text = text_;
}

void InputField::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button == InputButton::Left && isActiveAndEnabled() && interactable) {
    EventSystem::current().SetSelectedGameObject(gameObject());
  }
}

void InputField::OnSelect(PointerEventData&) { focused_ = interactable; }

void InputField::OnDeselect(PointerEventData&) {
  if (!focused_) return;
  // Cleared before the listeners run, so they see the edit as over and a second deselect raises no
  // second onEndEdit.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnTextInput(PointerEventData& eventData) {
  if (focused_ && !eventData.text.empty()) SetText(text_ + eventData.text);
}

void InputField::LoadFields(const nlohmann::json& fields) {
  // Set directly, so loading raises no onValueChanged; Awake puts the text on the screen.
  text_ = fields.value("text", text_);
  interactable = fields.value("interactable", interactable);
}

void InputField::LinkFields(const nlohmann::json& fields, const SceneLinks& links) {
  textComponent = links.Get<Text>(fields, "textComponent", "Text");
}

}  // namespace hatchway

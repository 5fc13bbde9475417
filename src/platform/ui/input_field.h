#pragma once
// A one-line text field. A click selects it for editing; text typed while it is selected is
// appended, and onValueChanged gets the whole text after each edit; when it is deselected (Enter,
// a press elsewhere) onEndEdit gets the final text. Its Text element shows the text.
//
// Scene data: "text", "interactable", "textComponent" (an object of the same scene data with a Text).
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/node_path.h"
#include "platform/ui/text.h"

namespace hatchway {

class InputField : public Copyable<InputField>,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public ITextInputHandler {
 public:
  InputField() = default;
  // A copy keeps the text and settings, and the Text element of its own tree, but not the
  // listeners added by code; it is not being edited.
  InputField(const InputField& o);

  const std::string& text() const { return text_; }
  // Calls onValueChanged only when the text changes; the edit goes on.
  void SetText(std::string text);
  // Selected and taking typed text.
  bool isFocused() const { return focused_; }

  Ref<Text> textComponent;
  bool interactable = true;
  EventOf<std::string> onValueChanged;
  EventOf<std::string> onEndEdit;

  void Awake() override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSelect(PointerEventData& eventData) override;
  void OnDeselect(PointerEventData& eventData) override;
  void OnTextInput(PointerEventData& eventData) override;

  void LoadFields(const nlohmann::json& fields) override;
  void LinkFields(const nlohmann::json& fields, const SceneLinks& links) override;

 private:
  void ShowText();

  std::string text_;
  bool focused_ = false;
  NodePath<Text> textPath_;
};

}  // namespace hatchway

/*
 * Ties the name of each UI, camera and audio component to its class and to the tables of the
 * fields it takes, if any. Fields that several components share stand in one table, which is
 * combined with their own at registration. The names and types here must agree with what the
 * classes read in LoadFields and LinkFields, so a field added there needs its entry here.
 */
#include "platform/ui/ui_components.h"

#include "platform/engine/scene_data.h"
#include "platform/ui/audio_listener.h"
#include "platform/ui/audio_source.h"
#include "platform/ui/button.h"
#include "platform/ui/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace hatchway {

namespace {

using enum FieldType;

// Shared by Image and Text, each of which adds its own table.
constexpr SceneField kGraphic[] = {{"color", Color}, {"raycastTarget", Boolean}};
constexpr SceneField kImage[] = {{"texture", String}};
// alignment takes the same list of names that TextAnchorNamed searches, so a name listed here also
// loads.
constexpr SceneField kText[] = {{"text", String}, {"fontSize", Integer}, {"alignment", Choice, kTextAnchorNames}};
constexpr SceneField kAudioSource[] = {{"volume", Number}, {"loop", Boolean}, {"playOnAwake", Boolean}};
constexpr SceneField kButton[] = {{"interactable", Boolean}};
constexpr SceneField kCamera[] = {{"backgroundColor", Color}};
constexpr SceneField kCanvas[] = {{"sortingOrder", Integer}, {"worldCamera", Reference}};
constexpr SceneField kInputField[] = {{"text", String}, {"interactable", Boolean}, {"textComponent", Reference}};
// Common to the grid and the two line layouts; childAlignment takes the same nine names as a
// text's alignment.
constexpr SceneField kLayoutGroup[] = {{"padding", Padding}, {"childAlignment", Choice, kTextAnchorNames}};
constexpr SceneField kLine[] = {{"spacing", Number}, {"childControlWidth", Boolean}, {"childControlHeight", Boolean}};
// spacing is a pair here but a single number in kLine. The two tables are not registered together,
// so the name has one type within each component.
constexpr SceneField kGrid[] = {{"cellSize", Vector2},
                                {"spacing", Vector2},
                                {"constraint", Choice, GridLayoutGroup::kConstraintNames},
                                {"constraintCount", Integer}};
constexpr SceneField kContentSizeFitter[] = {{"horizontalFit", Choice, ContentSizeFitter::kFitModeNames},
                                             {"verticalFit", Choice, ContentSizeFitter::kFitModeNames}};
constexpr SceneField kRectMask[] = {{"showMaskGraphic", Boolean}};
// Toggle reads isOn and interactable in LoadFields, and graphic, a link to another object, in
// LinkFields.
constexpr SceneField kToggle[] = {{"isOn", Boolean}, {"interactable", Boolean}, {"graphic", Reference}};

}  // namespace

void RegisterUiComponents() {
  ComponentRegistry::Register<AudioListener>("AudioListener");
  ComponentRegistry::Register<AudioSource>("AudioSource", {kAudioSource});
  ComponentRegistry::Register<Button>("Button", {kButton});
  ComponentRegistry::Register<Camera>("Camera", {kCamera});
  ComponentRegistry::Register<Canvas>("Canvas", {kCanvas});
  ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter", {kContentSizeFitter});
  ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup", {kLayoutGroup, kGrid});
  ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup", {kLayoutGroup, kLine});
  ComponentRegistry::Register<Image>("Image", {kGraphic, kImage});
  ComponentRegistry::Register<InputField>("InputField", {kInputField});
  ComponentRegistry::Register<RectMask>("RectMask", {kRectMask});
  ComponentRegistry::Register<ScrollRect>("ScrollRect", {ScrollRectFields()});
  ComponentRegistry::Register<Text>("Text", {kGraphic, kText});
  ComponentRegistry::Register<Toggle>("Toggle", {kToggle});
  ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup", {kLayoutGroup, kLine});
}

// ScrollRect::LoadFields reads the first five of these and LinkFields the two references; velocity
// is not among them, so scene data cannot start a glide.
SceneFields ScrollRectFields() {
  // static keeps the array alive after the return, which a result that refers to it would need.
  static constexpr SceneField fields[] = {
      {"horizontal", Boolean},       {"vertical", Boolean},  {"inertia", Boolean},   {"decelerationRate", Number},
      {"scrollSensitivity", Number}, {"content", Reference}, {"viewport", Reference}};
  return fields;
}

}  // namespace hatchway

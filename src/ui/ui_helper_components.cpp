/*
 * Enters three component types in ComponentRegistry under the names given here, two of them with a
 * table of fields.
 */
#include "ui/ui_helper_components.h"

#include "platform/engine/scene_data.h"
#include "platform/ui/ui_components.h"
#include "ui/custom_scroll_rect.h"
#include "ui/persian_arabic_fix.h"
#include "ui/ui_event_listener.h"

namespace hatchway {

namespace {
// The name has to match the key that UIEventListener::LoadFields reads, so change both together.
constexpr SceneField kUIEventListener[] = {{"isAllowThrough", FieldType::Boolean}};
}  // namespace

void RegisterUiHelperComponents() {
  ComponentRegistry::Register<CustomScrollRect>("CustomScrollRect", {ScrollRectFields()});
  ComponentRegistry::Register<PersianArabicFix>("PersianArabicFix");
  ComponentRegistry::Register<UIEventListener>("UIEventListener", {kUIEventListener});
}

}  // namespace hatchway

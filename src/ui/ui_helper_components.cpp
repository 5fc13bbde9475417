/*
 * Ties each helper component type to the string that scene data uses for it, so a changed string
 * no longer matches existing scenes.
 */
#include "ui/ui_helper_components.h"

#include "platform/engine/scene_data.h"
#include "ui/custom_scroll_rect.h"
#include "ui/persian_arabic_fix.h"
#include "ui/ui_event_listener.h"

namespace hatchway {

void RegisterUiHelperComponents() {
  ComponentRegistry::Register<CustomScrollRect>("CustomScrollRect");
  ComponentRegistry::Register<PersianArabicFix>("PersianArabicFix");
  ComponentRegistry::Register<UIEventListener>("UIEventListener");
}

}  // namespace hatchway

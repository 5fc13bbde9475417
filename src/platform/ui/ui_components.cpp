/*
 * Registers the user-interface and audio components under the names that scene data uses for them.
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
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace hatchway {

// Run this before loading scene data that holds these components. A name changed here no longer
// matches existing scene data. Graphic is not listed: scenes name a concrete element such as Text
// or Image.
void RegisterUiComponents() {
  ComponentRegistry::Register<AudioListener>("AudioListener");
  ComponentRegistry::Register<AudioSource>("AudioSource");
  ComponentRegistry::Register<Button>("Button");
  ComponentRegistry::Register<Camera>("Camera");
  ComponentRegistry::Register<Canvas>("Canvas");
  ComponentRegistry::Register<Image>("Image");
  ComponentRegistry::Register<InputField>("InputField");
  ComponentRegistry::Register<ScrollRect>("ScrollRect");
  ComponentRegistry::Register<Text>("Text");
  ComponentRegistry::Register<Toggle>("Toggle");
}

}  // namespace hatchway

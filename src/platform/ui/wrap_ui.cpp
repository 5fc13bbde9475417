#include "platform/ui/wrap_ui.h"

#include "platform/script/host_function.h"
#include "platform/script/script_class.h"
#include "platform/script/script_delegate.h"
#include "platform/script/script_domain.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace hatchway {

namespace {

void AddClickListener(Button& button, Action listener) { button.onClick += std::move(listener); }
void RemoveClickListener(Button& button, Action listener) { button.onClick -= listener; }

}  // namespace

void WrapUi(ScriptDomain& domain) {
  const HostType& component = HostTypes::Of<Component>();
  const HostType& graphic = HostTypes::Register<Graphic>("Graphic", &component);
  ScriptClass::Instance(domain, graphic).Property("color", HostGetter<&Graphic::color>, HostSetter<&Graphic::color>);
  ScriptClass::Instance(domain, HostTypes::Register<Text>("Text", &graphic))
      .Property("text", HostGetter<&Text::text>, HostSetter<&Text::text>)
      .Property("fontSize", HostGetter<&Text::fontSize>, HostSetter<&Text::fontSize>);
  ScriptClass::Instance(domain, HostTypes::Register<Image>("Image", &graphic))
      .Property("texture", HostGetter<&Image::texture>, HostSetter<&Image::texture>);
  ScriptClass::Instance(domain, HostTypes::Register<Button>("Button", &component))
      .Property("interactable", HostGetter<&Button::interactable>, HostSetter<&Button::interactable>)
      .Method("Click", HostMethod<&Button::Click>)
      .Method("AddClickListener", HostFunction<&AddClickListener>)
      .Method("RemoveClickListener", HostFunction<&RemoveClickListener>);
}

}  // namespace hatchway

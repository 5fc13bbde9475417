#include "platform/ui/wrap_ui.h"

#include "platform/engine/ref.h"
#include "platform/script/host_function.h"
#include "platform/script/script_class.h"
#include "platform/script/script_delegate.h"
#include "platform/script/script_domain.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace hatchway {

namespace {

void AddClickListener(Button& button, Action listener) { button.onClick += std::move(listener); }
void RemoveClickListener(Button& button, Action listener) { button.onClick -= listener; }

// The script name of an element's event with one argument, and the host callback type its
// listeners are converted to.
template <class T>
struct EventNames;
template <>
struct EventNames<Vector2> {
  static constexpr const char* type = "Event<Vector2>";
  static constexpr const char* luaType = "Event_Vector2";
  static constexpr const char* callback = "EventCallback<Vector2>";
};
template <>
struct EventNames<std::string> {
  static constexpr const char* type = "Event<string>";
  static constexpr const char* luaType = "Event_string";
  static constexpr const char* callback = "EventCallback<string>";
};
template <>
struct EventNames<bool> {
  static constexpr const char* type = "Event<boolean>";
  static constexpr const char* luaType = "Event_boolean";
  static constexpr const char* callback = "EventCallback<boolean>";
};

// What script code holds of an element's event (`scroll.onValueChanged`): it reaches the event
// while the element lives.
template <class T>
class ElementEvent final : public Object {
 public:
  ElementEvent(Component& owner, EventOf<T>& event) : owner_(&owner), event_(&event) {}
  EventOf<T>& get() const {
    if (!owner_) throw ScriptError(std::string("null reference: the element of this ") + EventNames<T>::type + " is destroyed");
    return *event_;
  }

 private:
  Ref<Component> owner_;
  EventOf<T>* event_;
};

template <class T>
typename EventOf<T>::Listener CheckListener(lua_State* L) {
  return ToHostCallback<void(T)>(L, 2, EventNames<T>::callback);
}

template <class T>
int AddListener(lua_State* L) {
  EventOf<T>& event = CheckHost<ElementEvent<T>>(L, 1).get();
  event.Add(CheckListener<T>(L));
  return 0;
}

template <class T>
int RemoveListener(lua_State* L) {
  EventOf<T>& event = CheckHost<ElementEvent<T>>(L, 1).get();
  event.Remove(CheckListener<T>(L));
  return 0;
}

template <class T>
int RemoveAllListeners(lua_State* L) {
  CheckHost<ElementEvent<T>>(L, 1).get().Clear();
  return 0;
}

template <class T>
void BindEvent(ScriptDomain& domain) {
  const std::string listener = "(fn: fun(value: " + LuaTypeName<T>() + "))";
  ScriptClass::Instance(domain, HostTypes::Register<ElementEvent<T>>(EventNames<T>::type, &HostTypes::Of<Object>()))
      .Method("AddListener", Bound<AddListener<T>>, listener.c_str())
      .Method("RemoveListener", Bound<RemoveListener<T>>, listener.c_str())
      .Method("RemoveAllListeners", Bound<RemoveAllListeners<T>>, "()");
}

template <class E>
struct EventArg;
template <class T>
struct EventArg<EventOf<T>> {
  using type = T;
};

// The getter of an element's event property.
template <auto Member>
int GetEvent(lua_State* L) {
  using F = detail::FieldOf<decltype(Member)>;
  auto& element = CheckHost<typename F::Class>(L, 1);
  PushObject(L, std::make_shared<ElementEvent<typename EventArg<typename F::Type>::type>>(element, element.*Member));
  return 1;
}

void SetIsOn(Toggle& toggle, bool on) { toggle.SetIsOn(on); }
void SetText(InputField& field, std::string text) { field.SetText(std::move(text)); }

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
      .Method("AddClickListener", HostFunction<&AddClickListener>, "fn")
      .Method("RemoveClickListener", HostFunction<&RemoveClickListener>, "fn");

  BindEvent<Vector2>(domain);
  BindEvent<std::string>(domain);
  BindEvent<bool>(domain);
  ScriptClass::Instance(domain, HostTypes::Register<ScrollRect>("ScrollRect", &component))
      .Property("normalizedPosition", HostMethod<&ScrollRect::normalizedPosition>)
      .Property("onValueChanged", Bound<GetEvent<&ScrollRect::onValueChanged>>, nullptr, EventNames<Vector2>::luaType);
  ScriptClass::Instance(domain, HostTypes::Register<Toggle>("Toggle", &component))
      .Property("isOn", HostMethod<&Toggle::isOn>, HostSetterFunction<&SetIsOn>)
      .Property("interactable", HostGetter<&Toggle::interactable>, HostSetter<&Toggle::interactable>)
      .Property("onValueChanged", Bound<GetEvent<&Toggle::onValueChanged>>, nullptr, EventNames<bool>::luaType);
  ScriptClass::Instance(domain, HostTypes::Register<InputField>("InputField", &component))
      .Property("text", HostMethod<&InputField::text>, HostSetterFunction<&SetText>)
      .Property("isFocused", HostMethod<&InputField::isFocused>)
      .Property("interactable", HostGetter<&InputField::interactable>, HostSetter<&InputField::interactable>)
      .Property("onValueChanged", Bound<GetEvent<&InputField::onValueChanged>>, nullptr, EventNames<std::string>::luaType)
      .Property("onEndEdit", Bound<GetEvent<&InputField::onEndEdit>>, nullptr, EventNames<std::string>::luaType);
}

}  // namespace hatchway

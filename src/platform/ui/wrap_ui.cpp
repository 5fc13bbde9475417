/*
 * Binds the UI element types to script classes, so that scripts read and write the elements' own
 * members. WrapUi registers a base type before the types derived from it, because each derived
 * registration is given its base's HostType. Enums cross to scripts as names, padding as a table,
 * and events with an argument as ElementEvent objects. Reading an event property makes such an
 * object for that element; its listener methods then go through it to the event inside the
 * element.
 */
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
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace hatchway {

// A layout group's padding: a plain table {left =, right =, top =, bottom =}, copied in and out.
template <>
struct ScriptValue<RectOffset> {
  static constexpr const char* name = "RectOffset";
  static constexpr const char* luaType = "{left: number, right: number, top: number, bottom: number}";
  static constexpr std::pair<const char*, float RectOffset::*> fields[] = {
      {"left", &RectOffset::left}, {"right", &RectOffset::right}, {"top", &RectOffset::top},
      {"bottom", &RectOffset::bottom}};
  // Leaves one new table on the stack: it sits at -2 while a number is on top, and lua_setfield
  // pops the number. A script that changes a field of this table changes only its copy and has to
  // assign the table back to padding.
  static void Push(lua_State* L, const RectOffset& v) {
    lua_createtable(L, 0, 4);
    for (const auto& [key, member] : fields) {
      lua_pushnumber(L, v.*member);
      lua_setfield(L, -2, key);
    }
  }
  static RectOffset Check(lua_State* L, int idx) {
    if (!lua_istable(L, idx)) ThrowBadArgument(L, idx, "table {left, right, top, bottom}");
    RectOffset v;
    for (const auto& [key, member] : fields) {
      // Each value is popped again before the next key is read, so a relative idx still names the
      // table on every pass.
      lua_getfield(L, idx, key);
      int ok = 0;
      // A missing key reads as nil and fails, so all four sides must be given. Lua converts
      // numeric strings, so left = "8" passes as 8.
      const lua_Number n = lua_tonumberx(L, -1, &ok);
      lua_pop(L, 1);
      if (!ok) throw ScriptError(std::string("padding.") + key + " must be a number");
      v.*member = static_cast<float>(n);
    }
    return v;
  }
};

namespace {

// The enum's value is the index into the name table, so the two must keep the same order.
std::string ChildAlignment(LayoutGroup& g) { return std::string(kTextAnchorNames[static_cast<int>(g.childAlignment)]); }
void SetChildAlignment(LayoutGroup& g, std::string name) { g.childAlignment = TextAnchorNamed(name); }
std::string Constraint(GridLayoutGroup& g) {
  return std::string(GridLayoutGroup::kConstraintNames[static_cast<int>(g.constraint)]);
}
void SetConstraint(GridLayoutGroup& g, std::string name) { g.constraint = GridLayoutGroup::ConstraintNamed(name); }

// The member pointer is a template argument, so one getter and one setter serve both axes, and
// each instantiation is still a plain function that HostFunction can take.
template <ContentSizeFitter::FitMode ContentSizeFitter::*Axis>
std::string FitMode(ContentSizeFitter& f) {
  return std::string(ContentSizeFitter::kFitModeNames[static_cast<int>(f.*Axis)]);
}
template <ContentSizeFitter::FitMode ContentSizeFitter::*Axis>
void SetFitMode(ContentSizeFitter& f, std::string name) {
  f.*Axis = ContentSizeFitter::FitModeNamed(name);
}

void WrapLayout(ScriptDomain& domain) {
  const HostType& group = HostTypes::Register<LayoutGroup>("LayoutGroup", &HostTypes::Of<Component>());
  // Padding is bound as a plain field through ScriptValue<RectOffset> above, while childAlignment
  // needs functions to turn the enum into its name and back.
  ScriptClass::Instance(domain, group)
      .Property("padding", HostGetter<&LayoutGroup::padding>, HostSetter<&LayoutGroup::padding>)
      .Property("childAlignment", HostFunction<&ChildAlignment>, HostSetterFunction<&SetChildAlignment>);
  using Line = HorizontalOrVerticalLayoutGroup;
  const HostType& line = HostTypes::Register<Line>("HorizontalOrVerticalLayoutGroup", &group);
  ScriptClass::Instance(domain, line)
      .Property("spacing", HostGetter<&Line::spacing>, HostSetter<&Line::spacing>)
      .Property("childControlWidth", HostGetter<&Line::childControlWidth>, HostSetter<&Line::childControlWidth>)
      .Property("childControlHeight", HostGetter<&Line::childControlHeight>, HostSetter<&Line::childControlHeight>);
  // These two add no properties of their own: spacing and the childControl flags are bound on
  // their base, line, and padding and childAlignment on its base, group.
  HostTypes::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup", &line);
  HostTypes::Register<VerticalLayoutGroup>("VerticalLayoutGroup", &line);
  ScriptClass::Instance(domain, HostTypes::Register<GridLayoutGroup>("GridLayoutGroup", &group))
      .Property("cellSize", HostGetter<&GridLayoutGroup::cellSize>, HostSetter<&GridLayoutGroup::cellSize>)
      .Property("spacing", HostGetter<&GridLayoutGroup::spacing>, HostSetter<&GridLayoutGroup::spacing>)
      .Property("constraint", HostFunction<&Constraint>, HostSetterFunction<&SetConstraint>)
      .Property("constraintCount", HostGetter<&GridLayoutGroup::constraintCount>,
                HostSetter<&GridLayoutGroup::constraintCount>);
  using Fitter = ContentSizeFitter;
  ScriptClass::Instance(domain, HostTypes::Register<Fitter>("ContentSizeFitter", &HostTypes::Of<Component>()))
      .Property("horizontalFit", HostFunction<&FitMode<&Fitter::horizontalFit>>,
                HostSetterFunction<&SetFitMode<&Fitter::horizontalFit>>)
      .Property("verticalFit", HostFunction<&FitMode<&Fitter::verticalFit>>,
                HostSetterFunction<&SetFitMode<&Fitter::verticalFit>>);
  ScriptClass::Instance(domain, HostTypes::Register<RectMask>("RectMask", &HostTypes::Of<Component>()))
      .Property("showMaskGraphic", HostGetter<&RectMask::showMaskGraphic>, HostSetter<&RectMask::showMaskGraphic>);
}

// A click carries no argument, so it needs no ElementEvent: scripts add and remove listeners with
// methods on the button itself.
void AddClickListener(Button& button, Action listener) { button.onClick += std::move(listener); }
void RemoveClickListener(Button& button, Action listener) { button.onClick -= listener; }

// The script name of an element's event with one argument, and the host callback type its
// listeners are converted to.
template <class T>
struct EventNames;
// The general template is only declared, so an event with a new argument type does not compile
// until it has a specialisation here. It also needs its own BindEvent call in WrapUi.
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
  // The event must be a member of owner, since whether it may still be used is judged by owner
  // alone.
  ElementEvent(Component& owner, EventOf<T>& event) : owner_(&owner), event_(&event) {}
  // Called anew for each listener operation, so a script that kept the object after the element
  // was destroyed gets a script error instead of a read through a dangling event_.
  EventOf<T>& get() const {
    if (!owner_) throw ScriptError(std::string("null reference: the element of this ") + EventNames<T>::type + " is destroyed");
    return *event_;
  }

 private:
  Ref<Component> owner_;
  EventOf<T>* event_;
};

// The listener is argument 2 because argument 1 is the event object, as in
// scroll.onValueChanged:AddListener(fn).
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

// The script function is converted again here, so removal depends on the result matching the
// listener AddListener made from the same function.
template <class T>
int RemoveListener(lua_State* L) {
  EventOf<T>& event = CheckHost<ElementEvent<T>>(L, 1).get();
  event.Remove(CheckListener<T>(L));
  return 0;
}

// Clears the element's own event, so listeners added through another ElementEvent of the same
// event go too.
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
// Takes the argument type out of the event's type: a member of type EventOf<Vector2> gives
// Vector2, and GetEvent then makes an ElementEvent<Vector2>.
template <class T>
struct EventArg<EventOf<T>> {
  using type = T;
};

// The getter of an element's event property.
template <auto Member>
int GetEvent(lua_State* L) {
  using F = detail::FieldOf<decltype(Member)>;
  auto& element = CheckHost<typename F::Class>(L, 1);
  // Each read makes a new ElementEvent, but all of them point at the same event, so a listener
  // added through one can be removed through another.
  PushObject(L, std::make_shared<ElementEvent<typename EventArg<typename F::Type>::type>>(element, element.*Member));
  return 1;
}

// These go through the elements' own setters rather than writing a field, in the (element, value)
// form the setter bindings here use.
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

  // One registration per argument type, not per property: InputField's two string events share the
  // second.
  BindEvent<Vector2>(domain);
  BindEvent<std::string>(domain);
  BindEvent<bool>(domain);
  // The position has no setter, so scripts can only read it. In the event properties nullptr
  // stands in the setter's place: a script can change an event's listeners but not replace the
  // event.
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
  // The layout types derive from Component, not from the elements above.
  WrapLayout(domain);
}

}  // namespace hatchway

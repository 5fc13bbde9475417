/*
 * Gives Lua scripts the TransformUtils helpers as a static class and UIEventListener as a host
 * type. A script call lands in a small adapter that reads its arguments from fixed stack slots,
 * the node or graphic in slot 1, calls the C++ helper and returns the number of results it pushed.
 * Pointer events travel the other way: the ScriptValue specialization turns the event data into a
 * table for the script function. WrapUiHelpers ties it together for one domain and, when that
 * domain has an API listing, describes the table there too.
 */
#include "ui/wrap_ui_helpers.h"

#include "platform/engine/wrap_engine.h"
#include "platform/script/host_function.h"
#include "platform/script/script_class.h"
#include "platform/script/script_delegate.h"
#include "platform/script/script_domain.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/scroll_rect.h"
#include "ui/custom_scroll_rect.h"
#include "ui/transform_utils.h"
#include "ui/ui_event_listener.h"

namespace hatchway {

// A copy of what a listener needs: the event data itself lives only for the dispatch.
template <>
struct ScriptValue<PointerEventData> {
  static constexpr const char* name = "PointerEventData";
  // Leaves one new table on the stack. Each value is pushed on top of it, so the table sits at -2
  // when lua_setfield stores the value and pops it. The 8 reserves room for the eight fields
  // below.
  static void Push(lua_State* L, const PointerEventData& e) {
    lua_createtable(L, 0, 8);
    lua_pushinteger(L, e.pointerId);
    lua_setfield(L, -2, "pointerId");
    lua_pushinteger(L, static_cast<lua_Integer>(e.button));
    lua_setfield(L, -2, "button");
    // The namespace has to be spelled out: inside this struct a bare Push would find only the
    // member and hide the overloads for other types.
    hatchway::Push(L, e.position);
    lua_setfield(L, -2, "position");
    hatchway::Push(L, e.pressPosition);
    lua_setfield(L, -2, "pressPosition");
    hatchway::Push(L, e.delta);
    lua_setfield(L, -2, "delta");
    lua_pushinteger(L, e.clickCount);
    lua_setfield(L, -2, "clickCount");
    lua_pushboolean(L, e.dragging);
    lua_setfield(L, -2, "dragging");
    // Taken from the pointer's current raycast, not from the element whose listener runs. Where it
    // is nil the table simply has no such key, so scripts must allow for that.
    PushSceneObject(L, e.pointerCurrentRaycast.gameObject.get());
    lua_setfield(L, -2, "target");
  }
};

namespace {

Transform* Node(lua_State* L) { return &CheckHost<Transform>(L, 1); }

// The Vector3 form, or the x, y, z form when three numbers follow the node.
template <void (*V)(Transform*, Vector3), void (*XYZ)(Transform*, float, float, float)>
int Vec3(lua_State* L) {
  // The argument count picks the form: (t, v) is 2 and takes the vector, (t, 1, 2, 3) is 4 and
  // takes the numbers. (t, 1, 2) is only 3, so its second argument is checked as a Vector3.
  if (lua_gettop(L) >= 4) XYZ(Node(L), Check<float>(L, 2), Check<float>(L, 3), Check<float>(L, 4));
  else V(Node(L), Check<Vector3>(L, 2));
  return 0;
}

// Callers name the same overloaded helper twice; the parameter types here select the right
// overload for each slot.
template <void (*V)(Transform*, Vector2), void (*XY)(Transform*, float, float)>
int Vec2(lua_State* L) {
  if (lua_gettop(L) >= 3) XY(Node(L), Check<float>(L, 2), Check<float>(L, 3));
  else V(Node(L), Check<Vector2>(L, 2));
  return 0;
}

// The helper is a template argument, so each setter becomes its own plain function with the
// signature Lua expects and no state to carry.
template <void (*F)(Transform*, float)>
int One(lua_State* L) {
  F(Node(L), Check<float>(L, 2));
  return 0;
}

template <void (*F)(Transform*)>
int Plain(lua_State* L) {
  F(Node(L));
  return 0;
}

int Clone(lua_State* L) {
  // Tested before Node(L) checks for a Transform, so that a prefab gets this hint and not a
  // general type error.
  if (const HostRef* ref = ToHostRef(L, 1); ref && ref->type->name == "Prefab")
    throw ScriptError("TransformUtils.Clone copies a node; a prefab is made with SceneObject.Instantiate(prefab, parent)");
  // Kept in a local because Clone receives a pointer into its text. Without a name the pointer is
  // null, which selects the engine's "(Clone)" naming.
  const auto name = Check<std::optional<std::string>>(L, 2);
  PushComponent(L, TransformUtils::Clone(Node(L), name ? name->c_str() : nullptr));
  return 1;
}
int SetActive(lua_State* L) {
  TransformUtils::SetActive(Node(L), Check<bool>(L, 2));
  return 0;
}
int GetActive(lua_State* L) {
  lua_pushboolean(L, TransformUtils::GetActive(Node(L)));
  return 1;
}
int ScaleTo(lua_State* L) {
  TransformUtils::ScaleTo(Node(L), Check<float>(L, 2), Check<float>(L, 3));
  return 0;
}
// Slot 1 is a Graphic here, not a Transform, so Node does not fit.
int SetAlpha(lua_State* L) {
  TransformUtils::SetAlpha(&CheckHost<Graphic>(L, 1), Check<float>(L, 2));
  return 0;
}
// FindComponent(node, typeName [, path]): the component by host type name, on the node or the
// descendant at path.
int FindComponent(lua_State* L) {
  const std::string type = Check<std::string>(L, 2);
  const auto path = Check<std::optional<std::string>>(L, 3);
  // Without a path the search stays on the node itself. A path that leads nowhere gives null,
  // which the next line passes on as a missing component.
  Transform* node = path ? Node(L)->Find(*path) : Node(L);
  PushComponent(L, node ? FindHostComponent(*node->gameObject(), type) : nullptr);
  return 1;
}

using TU = TransformUtils;

}  // namespace

// The signature texts are plain strings that the compiler cannot compare with the adapters, so a
// changed argument list has to be edited in both places.
void WrapUiHelpers(ScriptDomain& domain) {
  ScriptClass::Static(domain, "TransformUtils")
      .Method("SetLocalPosition", Bound<Vec3<&TU::SetLocalPosition, &TU::SetLocalPosition>>, "(t: Transform, v: Vector3); (t: Transform, x: number, y: number, z: number)")
      .Method("SetLocalPositionX", Bound<One<&TU::SetLocalPositionX>>, "(t: Transform, x: number)")
      .Method("SetLocalPositionY", Bound<One<&TU::SetLocalPositionY>>, "(t: Transform, y: number)")
      .Method("SetLocalPositionZ", Bound<One<&TU::SetLocalPositionZ>>, "(t: Transform, z: number)")
      .Method("SetPosition", Bound<Vec3<&TU::SetPosition, &TU::SetPosition>>, "(t: Transform, v: Vector3); (t: Transform, x: number, y: number, z: number)")
      .Method("SetPositionX", Bound<One<&TU::SetPositionX>>, "(t: Transform, x: number)")
      .Method("SetPositionY", Bound<One<&TU::SetPositionY>>, "(t: Transform, y: number)")
      .Method("SetPositionZ", Bound<One<&TU::SetPositionZ>>, "(t: Transform, z: number)")
      .Method("SetLocalScale", Bound<Vec3<&TU::SetLocalScale, &TU::SetLocalScale>>, "(t: Transform, v: Vector3); (t: Transform, x: number, y: number, z: number)")
      .Method("SetLocalScaleX", Bound<One<&TU::SetLocalScaleX>>, "(t: Transform, x: number)")
      .Method("SetLocalScaleY", Bound<One<&TU::SetLocalScaleY>>, "(t: Transform, y: number)")
      .Method("SetLocalScaleZ", Bound<One<&TU::SetLocalScaleZ>>, "(t: Transform, z: number)")
      .Method("SetAnchoredPosition", Bound<Vec2<&TU::SetAnchoredPosition, &TU::SetAnchoredPosition>>, "(t: Transform, v: Vector2); (t: Transform, x: number, y: number)")
      .Method("SetAnchoredPositionX", Bound<One<&TU::SetAnchoredPositionX>>, "(t: Transform, x: number)")
      .Method("SetAnchoredPositionY", Bound<One<&TU::SetAnchoredPositionY>>, "(t: Transform, y: number)")
      .Method("SetSizeDelta", Bound<Vec2<&TU::SetSizeDelta, &TU::SetSizeDelta>>, "(t: Transform, v: Vector2); (t: Transform, x: number, y: number)")
      .Method("SetSizeDeltaX", Bound<One<&TU::SetSizeDeltaX>>, "(t: Transform, x: number)")
      .Method("SetSizeDeltaY", Bound<One<&TU::SetSizeDeltaY>>, "(t: Transform, y: number)")
      .Method("Clone", Bound<Clone>, "(t: Transform, name?: string): Transform?")
      .Method("SetActive", Bound<SetActive>, "(t: Transform, active: boolean)")
      .Method("GetActive", Bound<GetActive>, "(t: Transform): boolean")
      .Method("Reactive", Bound<Plain<&TU::Reactive>>, "(t: Transform)")
      .Method("FindComponent", Bound<FindComponent>, "(t: Transform, typeName: string, path?: string): Component?")
      .Method("SetAlpha", Bound<SetAlpha>, "(graphic: Graphic, alpha: number)")
      .Method("SetMaxSiblingIndex", Bound<Plain<&TU::SetMaxSiblingIndex>>, "(t: Transform)")
      .Method("ScaleTo", Bound<ScaleTo>, "(t: Transform, width: number, height: number)")
      .Method("LayoutExpand", Bound<Plain<&TU::LayoutExpand>>, "(t: Transform)");

  // A nested scroll view is a scroll view to script code.
  HostTypes::Register<CustomScrollRect>("CustomScrollRect", &HostTypes::Of<ScrollRect>());
  // Scripts reach the setting and the add and remove calls, but not the three lists or the pointer
  // handlers.
  ScriptClass::Instance(domain, HostTypes::Register<UIEventListener>("UIEventListener", &HostTypes::Of<Component>()))
      .Property("isAllowThrough", HostGetter<&UIEventListener::isAllowThrough>, HostSetter<&UIEventListener::isAllowThrough>)
      .Method("AddDownListener", HostMethod<&UIEventListener::AddDownListener>, "fn")
      .Method("AddUpListener", HostMethod<&UIEventListener::AddUpListener>, "fn")
      .Method("AddClickListener", HostMethod<&UIEventListener::AddClickListener>, "fn")
      .Method("RemoveDownListener", HostMethod<&UIEventListener::RemoveDownListener>, "fn")
      .Method("RemoveUpListener", HostMethod<&UIEventListener::RemoveUpListener>, "fn")
      .Method("RemoveClickListener", HostMethod<&UIEventListener::RemoveClickListener>, "fn");
  // What a pointer listener gets is a plain table (above): listed for the editors.
  ScriptApi* api = domain.api();
  // Only the listing follows; a registration placed after this return would be missing in domains
  // without an API object.
  if (!api) return;
  // Repeats the keys set by Push above, so keep the two in step. The first entry spells out
  // std::pair to give the list its element type, which bare braces cannot do.
  for (const auto& [field, type] : {std::pair{"position", "Vector2"}, {"pressPosition", "Vector2"}, {"delta", "Vector2"},
                                    {"pointerId", "integer"}, {"button", "integer"}, {"clickCount", "integer"},
                                    {"dragging", "boolean"}, {"target", "SceneObject?"}}) {
    api->Add(ScriptValue<PointerEventData>::name, {.kind = ApiMember::Kind::Property, .name = field,
                                                           .onInstance = true, .writable = true, .declaration = type});
  }
}

}  // namespace hatchway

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
  static void Push(lua_State* L, const PointerEventData& e) {
    lua_createtable(L, 0, 8);
    lua_pushinteger(L, e.pointerId);
    lua_setfield(L, -2, "pointerId");
    lua_pushinteger(L, static_cast<lua_Integer>(e.button));
    lua_setfield(L, -2, "button");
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
    PushSceneObject(L, e.pointerCurrentRaycast.gameObject.get());
    lua_setfield(L, -2, "target");
  }
};

namespace {

Transform* Node(lua_State* L) { return &CheckHost<Transform>(L, 1); }

// The Vector3 form, or the x, y, z form when three numbers follow the node.
template <void (*V)(Transform*, Vector3), void (*XYZ)(Transform*, float, float, float)>
int Vec3(lua_State* L) {
  if (lua_gettop(L) >= 4) XYZ(Node(L), Check<float>(L, 2), Check<float>(L, 3), Check<float>(L, 4));
  else V(Node(L), Check<Vector3>(L, 2));
  return 0;
}

template <void (*V)(Transform*, Vector2), void (*XY)(Transform*, float, float)>
int Vec2(lua_State* L) {
  if (lua_gettop(L) >= 3) XY(Node(L), Check<float>(L, 2), Check<float>(L, 3));
  else V(Node(L), Check<Vector2>(L, 2));
  return 0;
}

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
  if (const HostRef* ref = ToHostRef(L, 1); ref && ref->type->name == "Prefab")
    throw ScriptError("TransformUtils.Clone copies a node; a prefab is made with SceneObject.Instantiate(prefab, parent)");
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
int SetAlpha(lua_State* L) {
  TransformUtils::SetAlpha(&CheckHost<Graphic>(L, 1), Check<float>(L, 2));
  return 0;
}
// FindComponent(node, typeName [, path]): the component by host type name, on the node or the
// descendant at path.
int FindComponent(lua_State* L) {
  const std::string type = Check<std::string>(L, 2);
  const auto path = Check<std::optional<std::string>>(L, 3);
  Transform* node = path ? Node(L)->Find(*path) : Node(L);
  PushComponent(L, node ? FindHostComponent(*node->gameObject(), type) : nullptr);
  return 1;
}

using TU = TransformUtils;

}  // namespace

void WrapUiHelpers(ScriptDomain& domain) {
  ScriptClass::Static(domain, "TransformUtils")
      .Method("SetLocalPosition", Bound<Vec3<&TU::SetLocalPosition, &TU::SetLocalPosition>>)
      .Method("SetLocalPositionX", Bound<One<&TU::SetLocalPositionX>>)
      .Method("SetLocalPositionY", Bound<One<&TU::SetLocalPositionY>>)
      .Method("SetLocalPositionZ", Bound<One<&TU::SetLocalPositionZ>>)
      .Method("SetPosition", Bound<Vec3<&TU::SetPosition, &TU::SetPosition>>)
      .Method("SetPositionX", Bound<One<&TU::SetPositionX>>)
      .Method("SetPositionY", Bound<One<&TU::SetPositionY>>)
      .Method("SetPositionZ", Bound<One<&TU::SetPositionZ>>)
      .Method("SetLocalScale", Bound<Vec3<&TU::SetLocalScale, &TU::SetLocalScale>>)
      .Method("SetLocalScaleX", Bound<One<&TU::SetLocalScaleX>>)
      .Method("SetLocalScaleY", Bound<One<&TU::SetLocalScaleY>>)
      .Method("SetLocalScaleZ", Bound<One<&TU::SetLocalScaleZ>>)
      .Method("SetAnchoredPosition", Bound<Vec2<&TU::SetAnchoredPosition, &TU::SetAnchoredPosition>>)
      .Method("SetAnchoredPositionX", Bound<One<&TU::SetAnchoredPositionX>>)
      .Method("SetAnchoredPositionY", Bound<One<&TU::SetAnchoredPositionY>>)
      .Method("SetSizeDelta", Bound<Vec2<&TU::SetSizeDelta, &TU::SetSizeDelta>>)
      .Method("SetSizeDeltaX", Bound<One<&TU::SetSizeDeltaX>>)
      .Method("SetSizeDeltaY", Bound<One<&TU::SetSizeDeltaY>>)
      .Method("Clone", Bound<Clone>)
      .Method("SetActive", Bound<SetActive>)
      .Method("GetActive", Bound<GetActive>)
      .Method("Reactive", Bound<Plain<&TU::Reactive>>)
      .Method("FindComponent", Bound<FindComponent>)
      .Method("SetAlpha", Bound<SetAlpha>)
      .Method("SetMaxSiblingIndex", Bound<Plain<&TU::SetMaxSiblingIndex>>)
      .Method("ScaleTo", Bound<ScaleTo>)
      .Method("LayoutExpand", Bound<Plain<&TU::LayoutExpand>>);

  // A nested scroll view is a scroll view to script code.
  HostTypes::Register<CustomScrollRect>("CustomScrollRect", &HostTypes::Of<ScrollRect>());
  ScriptClass::Instance(domain, HostTypes::Register<UIEventListener>("UIEventListener", &HostTypes::Of<Component>()))
      .Property("isAllowThrough", HostGetter<&UIEventListener::isAllowThrough>, HostSetter<&UIEventListener::isAllowThrough>)
      .Method("AddDownListener", HostMethod<&UIEventListener::AddDownListener>)
      .Method("AddUpListener", HostMethod<&UIEventListener::AddUpListener>)
      .Method("AddClickListener", HostMethod<&UIEventListener::AddClickListener>)
      .Method("RemoveDownListener", HostMethod<&UIEventListener::RemoveDownListener>)
      .Method("RemoveUpListener", HostMethod<&UIEventListener::RemoveUpListener>)
      .Method("RemoveClickListener", HostMethod<&UIEventListener::RemoveClickListener>);
}

}  // namespace hatchway

#pragma once
// Delivery of one pointer event to components: to the handlers on one object, or to the first
// object up the hierarchy that has one. Only enabled components on active objects take events.
// A handler that throws is logged at error level and the delivery goes on with the next one.
#include "platform/scene/scene_object.h"
#include "platform/ui/event_handlers.h"

namespace hatchway {

class ExecuteEvents {
 public:
  // Calls every handler of that kind on obj itself (not its parents), in component order;
  // whether there was one. A null obj has none.
  static bool Execute(SceneObject* obj, PointerEventData& eventData, PointerEventKind kind);
  // obj or its nearest ancestor with a handler of that kind; null when none.
  static SceneObject* GetEventHandler(SceneObject* obj, PointerEventKind kind);
  // Execute on GetEventHandler(obj, kind); the object that took it, or null.
  static SceneObject* ExecuteHierarchy(SceneObject* obj, PointerEventData& eventData, PointerEventKind kind);
  static bool CanHandle(const SceneObject* obj, PointerEventKind kind);
};

}  // namespace hatchway

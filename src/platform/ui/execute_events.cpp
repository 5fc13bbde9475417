/*
 * Finds the components that take a kind of pointer event and calls them. ForEachHandler casts each
 * active component to the interface of the kind and passes the pointer, null when it has none, to
 * a functor: Call delivers the event, Has only tests. Because both go through the same loop, the
 * search up the hierarchy and the delivery agree on what counts as a handler. ExecuteHierarchy
 * joins the two: it searches first, then delivers to the one object found.
 */
#include "platform/ui/execute_events.h"

#include <exception>
#include <string>

#include "platform/core/log.h"

namespace hatchway {
namespace {

// Calls fn(handler) for each enabled component of obj that has the interface of kind; whether any did.
// By index, because a handler may add components to the object it is on.
template <class F>
bool ForEachHandler(const SceneObject& obj, PointerEventKind kind, F&& fn) {
  bool any = false;
  const auto& components = obj.components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    // Checked at each step, not once up front, because an earlier handler in this loop may have
    // destroyed or disabled this component.
    if (c->destroyed() || !c->isActiveAndEnabled()) continue;
    bool is = false;
    switch (kind) {
      case PointerEventKind::Down: is = fn(dynamic_cast<IPointerDownHandler*>(c)); break;
      case PointerEventKind::Up: is = fn(dynamic_cast<IPointerUpHandler*>(c)); break;
      case PointerEventKind::Click: is = fn(dynamic_cast<IPointerClickHandler*>(c)); break;
      case PointerEventKind::BeginDrag: is = fn(dynamic_cast<IBeginDragHandler*>(c)); break;
      case PointerEventKind::Drag: is = fn(dynamic_cast<IDragHandler*>(c)); break;
      case PointerEventKind::EndDrag: is = fn(dynamic_cast<IEndDragHandler*>(c)); break;
      case PointerEventKind::Scroll: is = fn(dynamic_cast<IScrollHandler*>(c)); break;
      case PointerEventKind::Select: is = fn(dynamic_cast<ISelectHandler*>(c)); break;
      case PointerEventKind::Deselect: is = fn(dynamic_cast<IDeselectHandler*>(c)); break;
      case PointerEventKind::TextInput: is = fn(dynamic_cast<ITextInputHandler*>(c)); break;
    }
    // fn has already run by now, so an earlier success does not keep later components from getting
    // the event.
    any = any || is;
  }
  return any;
}

// One overload per interface, so the type of the cast pointer in ForEachHandler picks the method
// to call.
void Invoke(IPointerDownHandler* h, PointerEventData& d) { h->OnPointerDown(d); }
void Invoke(IPointerUpHandler* h, PointerEventData& d) { h->OnPointerUp(d); }
void Invoke(IPointerClickHandler* h, PointerEventData& d) { h->OnPointerClick(d); }
void Invoke(IBeginDragHandler* h, PointerEventData& d) { h->OnBeginDrag(d); }
void Invoke(IDragHandler* h, PointerEventData& d) { h->OnDrag(d); }
void Invoke(IEndDragHandler* h, PointerEventData& d) { h->OnEndDrag(d); }
void Invoke(IScrollHandler* h, PointerEventData& d) { h->OnScroll(d); }
void Invoke(ISelectHandler* h, PointerEventData& d) { h->OnSelect(d); }
void Invoke(IDeselectHandler* h, PointerEventData& d) { h->OnDeselect(d); }
void Invoke(ITextInputHandler* h, PointerEventData& d) { h->OnTextInput(d); }

// A handler that fails ends its own handling of the event, not the frame: the failure is logged
// and the other handlers still run.
struct Call {
  PointerEventData& data;
  template <class H>
  bool operator()(H* h) const {
    if (!h) return false;
    try {
      Invoke(h, data);
    } catch (const std::exception& e) {
      Log::Error(std::string("pointer event handler failed: ") + e.what());
    } catch (...) {
      Log::Error("pointer event handler failed: unknown exception");
    }
    // True even after a failure: the object had a handler, so the event counts as taken.
    return true;
  }
};

// Takes any handler pointer as const void*, so one operator serves all the interfaces without
// calling them.
struct Has {
  bool operator()(const void* h) const { return h != nullptr; }
};

}  // namespace

bool ExecuteEvents::Execute(SceneObject* obj, PointerEventData& eventData, PointerEventKind kind) {
  return obj && !obj->destroyed() && ForEachHandler(*obj, kind, Call{eventData});
}

bool ExecuteEvents::CanHandle(const SceneObject* obj, PointerEventKind kind) {
  return obj && !obj->destroyed() && ForEachHandler(*obj, kind, Has{});
}

SceneObject* ExecuteEvents::GetEventHandler(SceneObject* obj, PointerEventKind kind) {
  // Starts at obj itself. An object whose only handlers are disabled is passed over and the search
  // goes on above it.
  for (Transform* t = obj ? obj->transform() : nullptr; t; t = t->parent()) {
    if (CanHandle(t->gameObject(), kind)) return t->gameObject();
  }
  return nullptr;
}

SceneObject* ExecuteEvents::ExecuteHierarchy(SceneObject* obj, PointerEventData& eventData, PointerEventKind kind) {
  SceneObject* target = GetEventHandler(obj, kind);
  // A null target makes Execute return false, so no separate check is needed.
  return Execute(target, eventData, kind) ? target : nullptr;
}

}  // namespace hatchway

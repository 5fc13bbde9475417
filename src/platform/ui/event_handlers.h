#pragma once
// The kinds of pointer event a component can take: it implements the interface of each kind.
#include "platform/ui/pointer_event_data.h"

namespace hatchway {

// Select, Deselect and TextInput go to the selected element (a field being edited), not to what
// lies under the pointer.
enum class PointerEventKind { Down, Up, Click, BeginDrag, Drag, EndDrag, Scroll, Select, Deselect, TextInput };

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& eventData) = 0;
};

class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(PointerEventData& eventData) = 0;
};

class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(PointerEventData& eventData) = 0;
};

// Typed text, in eventData.text.
class ITextInputHandler {
 public:
  virtual ~ITextInputHandler() = default;
  virtual void OnTextInput(PointerEventData& eventData) = 0;
};

}  // namespace hatchway

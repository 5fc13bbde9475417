#pragma once
// One pointer input at a screen point, as a mouse, a finger or a test gives it to the event system;
// or keyboard input for the selected element (Type: text typed into it; Enter: the edit ends); or
// the app sent to the background and brought back (Pause, Resume), which come the same ways: a
// window losing focus or minimised and back, an input script.
#include <string>

#include "platform/engine/math.h"
#include "platform/ui/pointer_event_data.h"

namespace hatchway {

struct PointerInput {
  enum class Action { Press, Move, Release, Wheel, Type, Enter, Pause, Resume };
  Action action = Action::Move;
  Vector2 position;  // screen pixels, origin bottom left
  Vector2 scroll;    // Wheel: the wheel's movement (y > 0: away from the user)
  InputButton button = InputButton::Left;
  std::string text;  // Type: UTF-8
};

}  // namespace hatchway

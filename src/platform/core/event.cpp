/*
 * Invocation walks a copy, so a listener removed midway still runs.
 */
#include "platform/core/event.h"

namespace hatchway {

void Event::Remove(const Action& a) { RemoveFirst(list_, a); }

void Event::Invoke() const {
  const auto snapshot = list_;
  for (const auto& a : snapshot) a();
}

}  // namespace hatchway

/*
 * Forwards a component's lookups to its owning object, and its coroutine calls to the current
 * SceneContext, passing itself as owner so that StopAllCoroutines ends just its own routines.
 */
#include "platform/scene/component.h"

#include "platform/scene/scene_context.h"
#include "platform/scene/scene_object.h"

namespace hatchway {

Component::~Component() = default;

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

bool Component::isActiveAndEnabled() const {
  // A destroyed owner has destroyed its components first.
  return enabled && !destroyed_ && owner_ && ownerActive_;
}

const std::string& Component::name() const {
  // Static because the name is returned by reference, even without an owner.
  static const std::string none;
  return owner_ ? owner_->name : none;
}

RoutineHandle Component::StartCoroutine(Routine r) { return SceneContext::Current().routines.Start(std::move(r), this); }

void Component::StopCoroutine(const RoutineHandle& h) { SceneContext::Current().routines.Stop(h); }

void Component::StopAllCoroutines() { SceneContext::Current().routines.StopAll(this); }

}  // namespace hatchway

/*
 * Forwards static calls to the one scheduler component, so that callers need no reference to it.
 * Delays are small routines that wait and then call back, started through AddCoroutine like other
 * routines. Starting one throws until Start has set the instance, while pause handlers sit in a
 * static list that needs none.
 */
#include "services/coroutine_manager.h"

#include <stdexcept>

#include "platform/core/event.h"

namespace hatchway {

namespace {
CoroutineManager& Instance() {
  auto* c = CoroutineManager::instance.get();
  if (!c) throw std::logic_error("CoroutineManager.instance==null: the scheduler component has not started");
  return *c;
}

// The callback is taken by value, so it lives in the coroutine's frame across the wait.
Routine CallAfterFrame(Action callback) {
  co_await NextFrame{};
  callback();
}

Routine CallAfterSeconds(float waitSeconds, Action callback) {
  co_await Seconds{waitSeconds};
  callback();
}
}  // namespace

void CoroutineManager::Start() { instance = this; }

void CoroutineManager::OnApplicationPause(bool pauseStatus) {
  // The length is read before every call: handlers may add or remove entries during the pass.
  for (std::size_t i = 0; i < pauseHandlerList.size(); ++i) {
    // A copy, because a handler that changes the list could move or destroy the element while it
    // runs.
    auto handler = pauseHandlerList[i];
    handler(MakeBox(pauseStatus));
  }
}

RoutineHandle CoroutineManager::AddCoroutine(Routine routine) { return Instance().StartCoroutine(std::move(routine)); }

void CoroutineManager::RemoveCoroutine(const RoutineHandle& handle) {
  // Checked before Instance(), so an empty handle does not throw even when no component has
  // started.
  if (!handle) return;
  Instance().StopCoroutine(handle);
}

void CoroutineManager::CallLater(Action callback) { AddCoroutine(CallAfterFrame(std::move(callback))); }

RoutineHandle CoroutineManager::SetTimeout(float waitSeconds, Action callback) {
  return AddCoroutine(CallAfterSeconds(waitSeconds, std::move(callback)));
}

void CoroutineManager::ClearTimeout(const RoutineHandle& handle) { RemoveCoroutine(handle); }

void CoroutineManager::AddApplicationPauseHandler(ResLoadedHandler handler) {
  pauseHandlerList.push_back(std::move(handler));
}

void CoroutineManager::RemoveApplicationPauseHandler(const ResLoadedHandler& handler) {
  RemoveFirst(pauseHandlerList, handler);
}

void CoroutineManager::Reset() {
  instance = nullptr;
  pauseHandlerList.clear();
}

}  // namespace hatchway

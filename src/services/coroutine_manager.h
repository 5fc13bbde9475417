#pragma once
// The one place where code that is not a component starts, delays and cancels routines, and
// learns that the app went to the background or came back.
#include <vector>

#include "platform/core/event.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/routine.h"
#include "platform/core/res_loaded_handler.h"

namespace hatchway {

class CoroutineManager : public Copyable<CoroutineManager> {
 public:
  // The scheduler component every routine runs on; set when it starts, never cleared.
  static inline Ref<CoroutineManager> instance;
  // Handlers can be registered before any scheduler component exists.
  static inline std::vector<ResLoadedHandler> pauseHandlerList;

  // Starts before the launcher component on the same object.
  static constexpr int kExecutionOrder = -100;
  int executionOrder() const override { return kExecutionOrder; }
  void Start() override;
  void OnApplicationPause(bool pauseStatus) override;

  static RoutineHandle AddCoroutine(Routine routine);
  static void RemoveCoroutine(const RoutineHandle& handle);
  static void CallLater(Action callback);
  static RoutineHandle SetTimeout(float waitSeconds, Action callback);
  static void ClearTimeout(const RoutineHandle& handle);
  static void AddApplicationPauseHandler(ResLoadedHandler handler);
  static void RemoveApplicationPauseHandler(const ResLoadedHandler& handler);

  // Back to the state at class initialisation (tests).
  static void Reset();
};

}  // namespace hatchway

#pragma once
// The part of a run that the scene layer owns: the scene graph, time, routines, the screen, the
// main-thread queue and the outside parts. The engine is one; the layers between the scene and
// the engine reach it here, as they cannot name the engine.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/one_per_run.h"
#include "platform/scene/application.h"
#include "platform/scene/random.h"
#include "platform/scene/resources.h"
#include "platform/scene/routine.h"
#include "platform/scene/routine_scheduler.h"
#include "platform/scene/scene_assets.h"
#include "platform/scene/scene_graph.h"
#include "platform/scene/scene_manager.h"
#include "platform/scene/screen.h"
#include "platform/scene/time.h"
#include "platform/scene/wall_clock.h"

namespace hatchway {

class HttpClient;
class Prefs;
class JavaBridge;

struct OutsideParts {
  std::shared_ptr<HttpClient> http;
  std::shared_ptr<Prefs> prefs;
  std::shared_ptr<JavaBridge> java;
};

class SceneContext : public OnePerRun<SceneContext> {
  // First, so that they outlive the scene and its components.
  OutsideParts parts_;

 public:
  // Pause and resume notifications of the host (the app sent to the background and back).
  void SetPaused(bool paused);
  // The app sent to the background or brought back, as a phone reports it: the notifications
  // go out only when that changes (a window that loses focus and is then minimised pauses once).
  // The frame loop goes on meanwhile.
  void SetInBackground(bool background);
  bool inBackground() const { return inBackground_; }

  // Thread-safe: runs fn on the main thread at the start of the next frame.
  void PostToMain(std::function<void()> fn);
  // Per-frame hook for engine parts that advance with the frame loop (tweens, requests).
  void AddFrameHook(std::function<void(float dt)> hook) { frameHooks_.push_back(std::move(hook)); }

  // The outside parts given when the run was built; reading one that was not given throws
  // std::logic_error naming it.
  HttpClient& http() const;
  Prefs& prefs() const;
  JavaBridge& java() const;

  Application app;
  Screen screen;
  Random random;
  WallClock clock;
  RoutineScheduler routines;
  SceneGraph scene{routines};
  SceneManager scenes{*this};
  Resources resources;
  SceneAssets sceneAssets{resources};

 protected:
  SceneContext(OutsideParts parts, Application app, Screen screen, bool virtualClock,
               WallClock::TimePoint clockStart);

  void DrainPosted();
  void RunFrameHooks(float dt);

 private:
  std::mutex postedMu_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void(float)>> frameHooks_;
  bool inBackground_ = false;
};

}  // namespace hatchway

#pragma once
// One engine per run: the scene graph, the frame loop, time, routines and the services the
// system reaches through Engine::Current().
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/routine.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/scene_assets.h"
#include "platform/engine/scene_graph.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/wall_clock.h"
#include "platform/services/services.h"
#include "platform/tween/tweens.h"
#include "platform/ui/event_system.h"
#include "platform/ui/layout_pass.h"

namespace hatchway {

class HttpClient;
class Prefs;
class JavaBridge;

struct EngineOptions {
  // Tests run on a virtual clock: the wall clock advances with Step(dt) only.
  bool virtualClock = true;
  WallClock::TimePoint clockStart = std::chrono::system_clock::now();
  Application app;  // its paths default below dataPath when left empty
  Screen screen;
  // Outside parts: the player passes the real ones, a test what it needs.
  std::shared_ptr<HttpClient> http;
  std::shared_ptr<Prefs> prefs;
  std::shared_ptr<JavaBridge> java;
  Services services;
};

class Engine {
  // First, so that they outlive the scene and its components.
  std::shared_ptr<HttpClient> http_;
  std::shared_ptr<Prefs> prefs_;
  std::shared_ptr<JavaBridge> java_;

 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this run; only one exists at a time.
  static Engine& Current();
  static bool HasCurrent();

  // One frame: time, posted main-thread work, starts, routines, fixed steps, updates, tweens,
  // layout, frame hooks, pointer events, scene loads, destruction.
  void Step(float dt);
  // Steps in real time at the target frame rate until stop() is true.
  void RunRealtime(const std::function<bool()>& stop);
  // Pause and resume notifications of the host (the app sent to the background and back).
  void SetPaused(bool paused);
  // The app sent to the background or brought back, as a phone reports it: the notifications
  // go out only when that changes (a window that loses focus and is then minimised pauses once).
  // The frame loop goes on meanwhile.
  void SetInBackground(bool background);
  bool inBackground() const { return inBackground_; }
  // Input from outside the app: pointer and keyboard input for the event system, Pause and
  // Resume for SetInBackground.
  void Feed(const PointerInput& input);
  // Thread-safe: runs fn on the main thread at the start of the next frame.
  void PostToMain(std::function<void()> fn);
  // Per-frame hook for engine parts that advance with the frame loop (tweens, requests).
  void AddFrameHook(std::function<void(float dt)> hook) { frameHooks_.push_back(std::move(hook)); }

  // The outside parts given in the options; reading one that was not given throws
  // std::logic_error naming it.
  HttpClient& http() const;
  Prefs& prefs() const;
  JavaBridge& java() const;

  Application app;
  Screen screen;
  Services services;
  Random random;
  WallClock clock;
  RoutineScheduler routines;
  Tweens tweens;
  SceneGraph scene{routines};
  SceneManager scenes{*this};
  EventSystem events{scene};
  LayoutPass layout;
  Resources resources;
  SceneAssets sceneAssets{resources};

 private:
  void DrainPosted();
  // The fixed steps that the frame's time has made due.
  void RunFixedSteps();

  std::mutex postedMu_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void(float)>> frameHooks_;
  double fixedBacklog_ = 0;  // scaled time not yet covered by fixed steps
  bool inBackground_ = false;
};

}  // namespace hatchway

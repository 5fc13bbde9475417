#pragma once
// One engine per run: the scene graph, the frame loop, time, routines and the services the
// system reaches through Engine::Current().
#include <chrono>
#include <functional>
#include <memory>

#include "platform/scene/scene_context.h"
#include "platform/services/services.h"
#include "platform/tween/tween_context.h"
#include "platform/ui/ui_context.h"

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

// The parts each layer owns come from its context, lowest first: the scene's (which also keeps the
// outside parts alive past the scene), the UI's, the tweens'.
class Engine : public SceneContext, public UiContext, public TweenContext {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();

  // The engine of this run; only one exists at a time.
  static Engine& Current();
  static bool HasCurrent();

  // One frame: time, posted main-thread work, starts, routines, fixed steps, updates, tweens,
  // layout, frame hooks, pointer events, scene loads, destruction.
  void Step(float dt);
  // Steps in real time at the target frame rate until stop() is true.
  void RunRealtime(const std::function<bool()>& stop);

  Services services;

 private:
  // The fixed steps that the frame's time has made due.
  void RunFixedSteps();

  double fixedBacklog_ = 0;  // scaled time not yet covered by fixed steps
};

}  // namespace hatchway

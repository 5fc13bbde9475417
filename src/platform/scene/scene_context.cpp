/*
 * Builds the state that a run's scene layer shares and moves work onto the frame loop. Callbacks
 * from PostToMain wait in posted_, guarded by postedMu_, until DrainPosted runs them; frame hooks
 * run in the order they were added.
 */
#include "platform/scene/scene_context.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace hatchway {

namespace {
// dataPath is settled first because the other two derive from it: with all three empty and a
// working directory of /app, they become /app, /app/package and /app/persistent.
Application WithDefaultPaths(Application app) {
  if (app.dataPath.empty()) app.dataPath = std::filesystem::current_path();
  if (app.streamingAssetsPath.empty()) app.streamingAssetsPath = app.dataPath / "package";
  if (app.persistentDataPath.empty()) app.persistentDataPath = app.dataPath / "persistent";
  return app;
}

template <class T>
T& Given(const std::shared_ptr<T>& part, const char* name) {
  if (!part) throw std::logic_error(std::string("this engine was built without ") + name);
  return *part;
}
}  // namespace

// Members initialise in declaration order, so app already has its default paths when resources
// reads app.dataPath.
SceneContext::SceneContext(OutsideParts parts, Application application, Screen screenSize, bool virtualClock,
                           WallClock::TimePoint clockStart)
    : parts_(std::move(parts)),
      app(WithDefaultPaths(std::move(application))),
      screen(screenSize),
      clock(virtualClock, clockStart),
      resources(app.dataPath / "resources") {}

HttpClient& SceneContext::http() const { return Given(parts_.http, "an HTTP client"); }
Prefs& SceneContext::prefs() const { return Given(parts_.prefs, "a preferences store"); }
JavaBridge& SceneContext::java() const { return Given(parts_.java, "a Java bridge"); }

void SceneContext::SetPaused(bool paused) { scene.BroadcastPause(paused); }

void SceneContext::SetInBackground(bool background) {
  if (background == inBackground_) return;
  inBackground_ = background;
  SetPaused(background);
}

void SceneContext::PostToMain(std::function<void()> fn) {
  std::lock_guard lock(postedMu_);
  posted_.push_back(std::move(fn));
}

void SceneContext::DrainPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postedMu_);
    // Swapping empties the queue under the lock and lets the callbacks run without it, so one may
    // call PostToMain without deadlock; what it posts waits for the next drain.
    work.swap(posted_);
  }
  for (auto& fn : work) fn();
}

void SceneContext::RunFrameHooks(float dt) {
  for (auto& hook : frameHooks_) hook(dt);
}

}  // namespace hatchway

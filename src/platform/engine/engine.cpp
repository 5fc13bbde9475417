/*
 * Runs the frame loop and holds the pointer behind Engine::Current(). Step advances one frame in a
 * fixed order; RunRealtime paces its calls to Step against the steady clock. Other threads hand in
 * work through PostToMain, where it waits under a lock until a Step drains it. Pause and Resume
 * input goes to SetInBackground, the rest to the event system.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <utility>

namespace hatchway {

namespace {
Engine* current = nullptr;

Application WithDefaultPaths(Application app) {
  // dataPath is settled first because the other two defaults are built from it.
  if (app.dataPath.empty()) app.dataPath = std::filesystem::current_path();
  if (app.streamingAssetsPath.empty()) app.streamingAssetsPath = app.dataPath / "package";
  if (app.persistentDataPath.empty()) app.persistentDataPath = app.dataPath / "persistent";
  return app;
}
}  // namespace

// Members are built in the order the class declares them: app has to stay ahead of resources,
// whose root comes from the filled-in dataPath.
Engine::Engine(EngineOptions options)
    : http_(std::move(options.http)),
      prefs_(std::move(options.prefs)),
      java_(std::move(options.java)),
      app(WithDefaultPaths(std::move(options.app))),
      screen(options.screen),
      services(std::move(options.services)),
      clock(options.virtualClock, options.clockStart),
      resources(app.dataPath / "resources") {
  // A constructor that throws runs no destructor, so refusing a second engine leaves the first one
  // current.
  if (current) throw std::logic_error("only one Engine may exist at a time");
  current = this;
  Time::Reset();
}

Engine::~Engine() {
  current = nullptr;
}

namespace {

template <class T>
T& Given(const std::shared_ptr<T>& part, const char* name) {
  if (!part) throw std::logic_error(std::string("this engine was built without ") + name);
  return *part;
}

}  // namespace

HttpClient& Engine::http() const { return Given(http_, "an HTTP client"); }
Prefs& Engine::prefs() const { return Given(prefs_, "a preferences store"); }
JavaBridge& Engine::java() const { return Given(java_, "a Java bridge"); }

Engine& Engine::Current() {
  if (!current) throw std::logic_error("no Engine is running");
  return *current;
}

bool Engine::HasCurrent() { return current != nullptr; }

void Engine::PostToMain(std::function<void()> fn) {
  std::lock_guard lock(postedMu_);
  posted_.push_back(std::move(fn));
}

void Engine::DrainPosted() {
  std::vector<std::function<void()>> work;
  {
    std::lock_guard lock(postedMu_);
    // The work runs after the lock is released, so a function may itself call PostToMain; what it
    // posts waits for the next frame.
    work.swap(posted_);
  }
  for (auto& fn : work) fn();
}

void Engine::Step(float dt) {
  ++Time::frameCount;
  Time::unscaledDeltaTime = dt;
  Time::deltaTime = dt * Time::timeScale;
  Time::unscaledTime += dt;
  Time::time += static_cast<double>(Time::deltaTime);
  clock.Advance(dt);

  DrainPosted();
  scene.StartPending();
  routines.Tick();
  RunFixedSteps();
  scene.UpdateAll();
  tweens.Advance(Time::deltaTime, Time::unscaledDeltaTime);
  layout.Run();
  for (auto& hook : frameHooks_) hook(Time::deltaTime);
  events.Process();
  scenes.Tick();
  scene.ProcessDestroyQueue();
}

void Engine::RunFixedSteps() {
  // With a fixed step of 0.02 s, a frame of 0.05 s runs two steps and leaves about 0.01 s for
  // later frames. The cap limits how many steps one very long frame can add.
  fixedBacklog_ += std::min(static_cast<double>(Time::deltaTime), static_cast<double>(Time::maximumDeltaTime));
  // A step of zero or less would never use up the backlog, and the loop below would not end.
  if (Time::fixedDeltaTime <= 0) return;
  while (fixedBacklog_ >= Time::fixedDeltaTime) {
    fixedBacklog_ -= Time::fixedDeltaTime;
    Time::fixedTime += Time::fixedDeltaTime;
    scene.FixedUpdateAll();
  }
}

void Engine::RunRealtime(const std::function<bool()>& stop) {
  using clock_t = std::chrono::steady_clock;
  auto last = clock_t::now();
  auto next = last;
  // The first frame runs at once: a start-up should not wait a frame for nothing.
  bool first = true;
  while (!stop()) {
    const auto frame = std::chrono::duration<double>(1.0 / app.effectiveFrameRate());
    // The target moves on from the last target, not from now, so small oversleeps don't add up.
    if (!std::exchange(first, false)) next += std::chrono::duration_cast<clock_t::duration>(frame);
    const auto now = clock_t::now();
    // Up to four frames late (about 67 ms at 60 frames a second) the target is kept, and frames
    // run without sleeping until they have caught up.
    if (next > now) {
      std::this_thread::sleep_until(next);
    } else if (now - next > frame * 4) {
      next = now;  // fell far behind (a debugger, a slow frame): don't race to catch up
    }
    const auto t = clock_t::now();
    Step(static_cast<float>(std::chrono::duration<double>(t - last).count()));
    last = t;
  }
}

void Engine::SetPaused(bool paused) { scene.BroadcastPause(paused); }

void Engine::SetInBackground(bool background) {
  if (background == inBackground_) return;
  inBackground_ = background;
  SetPaused(background);
}

void Engine::Feed(const PointerInput& input) {
  switch (input.action) {
    case PointerInput::Action::Pause: SetInBackground(true); break;
    case PointerInput::Action::Resume: SetInBackground(false); break;
    default: events.Feed(input); break;
  }
}

}  // namespace hatchway

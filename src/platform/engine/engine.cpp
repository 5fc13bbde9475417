#include "platform/engine/engine.h"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <utility>

namespace hatchway {

namespace {
Engine* current = nullptr;
}  // namespace

Engine::Engine(EngineOptions options)
    : SceneContext({std::move(options.http), std::move(options.prefs), std::move(options.java)},
                   std::move(options.app), options.screen, options.virtualClock, options.clockStart),
      UiContext(static_cast<SceneContext&>(*this)),
      services(std::move(options.services)) {
  current = this;
  Time::Reset();
}

Engine::~Engine() {
  current = nullptr;
}

Engine& Engine::Current() {
  if (!current) throw std::logic_error("no Engine is running");
  return *current;
}

bool Engine::HasCurrent() { return current != nullptr; }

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
  RunFrameHooks(Time::deltaTime);
  events.Process();
  scenes.Tick();
  scene.ProcessDestroyQueue();
}

void Engine::RunFixedSteps() {
  fixedBacklog_ += std::min(static_cast<double>(Time::deltaTime), static_cast<double>(Time::maximumDeltaTime));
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
    if (!std::exchange(first, false)) next += std::chrono::duration_cast<clock_t::duration>(frame);
    const auto now = clock_t::now();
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

}  // namespace hatchway

/*
 * Lays out an engine on temporary folders, with a scheduler object in its scene, and resets the
 * static managers at both ends of its life so that one test's state does not reach the next.
 */
#include "support/res_engine.h"

#include "platform/net/http_client.h"
#include "platform/storage/prefs.h"
#include "resources/res_manager.h"
#include "services/coroutine_manager.h"
#include "support/eventually.h"

namespace hatchway::test {

ResEngine::ResEngine(EngineParts parts) {
  ResManager::Reset();
  CoroutineManager::Reset();
  EngineOptions options;
  options.app.dataPath = data();
  options.app.streamingAssetsPath = package();
  options.app.persistentDataPath = persistent();
  options.http = std::make_shared<HttpClient>();
  options.java = std::move(parts.java);
  if (parts.prefs) {
    // The store's file lies in this folder, which has to exist before the file can be created.
    std::filesystem::create_directories(persistent());
    options.prefs = std::make_shared<Prefs>(persistent() / kPrefsFileName);
  }
  engine_ = std::make_unique<Engine>(std::move(options));
  SceneObject* main = engine_->scene.Create("Main");
  // Keeps the scheduler alive when a test loads another scene.
  engine_->scene.DontDestroyOnLoad(main);
  main->AddComponent<CoroutineManager>();
  engine_->Step(0.016f);
}

ResEngine::~ResEngine() {
  ResManager::Reset();
  CoroutineManager::Reset();
  engine_.reset();
}

void ResEngine::WriteResource(const std::filesystem::path& rel, const std::string& content) const {
  dir_.Write(std::filesystem::path("data") / "resources" / rel, content);
}

void ResEngine::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step(0.016f);
}

// Eventually stretches the limit: the default 5 s become 20 s under the address sanitizer.
bool WaitDone(const WebRequestPtr& request, std::chrono::milliseconds limit) {
  return Eventually([&] { return request->isDone(); }, limit);
}

}  // namespace hatchway::test

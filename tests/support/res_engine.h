#pragma once
// An engine for resource-manager tests: app data, package and persistent folders in a fresh
// temporary folder, a real HTTP client, and the scheduler component started; a preferences
// store when asked for. ResManager and
// CoroutineManager are reset when it is made and before the engine goes.
#include <chrono>
#include <filesystem>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/net/web_request.h"
#include "support/temp_dir.h"

namespace hatchway::test {

// Outside parts beyond the HTTP client, for tests that need them.
struct EngineParts {
  bool prefs = false;  // a real preferences store, prefs.sqlite in the persistent folder
  std::shared_ptr<JavaBridge> java;
};

class ResEngine {
 public:
  explicit ResEngine(EngineParts parts = {});
  ~ResEngine();
  ResEngine(const ResEngine&) = delete;
  ResEngine& operator=(const ResEngine&) = delete;

  Engine& engine() { return *engine_; }
  const std::filesystem::path& root() const { return dir_.path(); }
  std::filesystem::path data() const { return dir_ / "data"; }
  std::filesystem::path package() const { return dir_ / "package"; }
  std::filesystem::path persistent() const { return dir_ / "persistent"; }
  // A built-in resource file below data/resources.
  void WriteResource(const std::filesystem::path& rel, const std::string& content) const;

  void Step(int frames = 1);

 private:
  TempDir dir_;
  std::unique_ptr<Engine> engine_;
};

// Waits (really, up to limitMs) for a request to finish without stepping the engine.
bool WaitDone(const WebRequestPtr& request, std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace hatchway::test

#include "launch/content_reload.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <string_view>
#include <memory>
#include <optional>

#include "launch/content_hashes.h"
#include "launch/main.h"
#include "launch/text_lines.h"
#include "launch/texts.h"
#include "launch/version_answer.h"
#include "platform/bundle/scene_asset.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/net/http_client.h"
#include "resources/res_manager.h"
#include "script/script_runtime_manager.h"

namespace hatchway {

namespace {

std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

struct Outcome {
  std::optional<std::string> error;
  bool retry = false;  // a fetch failed: the same version is tried again
};

// The asset path of a scene that came from a bundle ("Resources/scenes/A" is "scenes/A.json"),
// or "" for one that did not.
std::string BundledScenePath(const std::string& sceneName) {
  const std::string key = std::string("Assets/") + sceneName + ".";
  for (const ResItemPtr& item : ResManager::resItemList) {
    for (const std::string& asset : item->resFileNameList) {
      if (asset.starts_with(key)) return asset.substr(std::string_view(ResManager::AB_RESOURCES_PATH).size());
    }
  }
  return "";
}

// The active scene loaded again from the catalogue as it now stands; false when it is refused
// (the current scene then stays).
bool ReloadScene(const std::string& name) {
  const std::string path = BundledScenePath(name);
  if (path.empty()) return true;
  auto& scenes = Engine::Current().scenes;
  const auto scene = ResManager::Load<SceneAsset>(path);
  if (!scene) {
    Log::Error(std::string(launch_texts::kReloadSceneNotInBundle) + path);
    return false;
  }
  const ResItemPtr item = ResManager::GetResItem(path);
  std::optional<SceneManager::SceneSource> previous;
  if (const auto* added = scenes.Added(name)) previous = *added;
  scenes.AddScene(name, scene->data(), item ? item->abFile : path);
  if (scenes.LoadScene(name)) return true;
  // The running game loads its scene as it was.
  if (previous) scenes.AddScene(name, std::move(previous->data), std::move(previous->file));
  return false;
}

using Kept = std::vector<Ref<SceneObject>>;

// What survives scene loads and is not the launcher's was made by the old game, whose script
// behaviour is gone; a new game making its own again would find two. Hidden at once, so that
// the new start-up function cannot find them, and destroyed at the end of the frame.
void DropGameObjectsKeptAcrossScenes(const Kept& launcher) {
  for (SceneObject* root : Engine::Current().scene.Roots()) {
    if (!root->survivesSceneLoad() || std::find(launcher.begin(), launcher.end(), Ref<SceneObject>(root)) != launcher.end())
      continue;
    root->SetActive(false);
    SceneObject::Destroy(root);
  }
}

// The game code started again on the catalogue as it stands, with the active scene reloaded
// first; what failed, and whether the running game was already gone by then.
std::optional<std::string> RestartGame(const std::string& startupFunc, const std::string& scene, const Kept& launcher,
                                       bool& gone) {
  const ScriptDomain* before = ScriptRuntimeManager::domain();
  bool refused = false;
  try {
    ScriptRuntimeManager::Reload(startupFunc, [&] {
      refused = !ReloadScene(scene);
      if (!refused) DropGameObjectsKeptAcrossScenes(launcher);
      return !refused;
    });
    return std::nullopt;
  } catch (const std::exception& e) {
    gone = ScriptRuntimeManager::domain() != before;
    return refused ? "the scene " + scene + " was refused" : e.what();
  }
}

Routine Reload(const ContentReload::Running& running, std::string version, const std::string& startupFunc,
               const Kept& launcher, std::shared_ptr<Outcome> outcome) {
  struct Fetched {
    bool done = false;
    ObjectPtr request;
  };
  auto manifest = std::make_shared<Fetched>();
  const std::string name = ManifestName(version);
  ResManager::Download(running.baseUrl + "/" + name, ResManager::GetPersistentPath(name),
                       ResLoadedHandler::From([manifest](ObjectPtr request) {
                         manifest->request = std::move(request);
                         manifest->done = true;
                       }),
                       -1);
  co_await Until{[manifest] { return manifest->done; }};
  if (!manifest->request) {
    *outcome = {"cannot fetch " + name, true};
    co_return;
  }
  const std::vector<std::string> lines = CutAtLineFeeds(std::static_pointer_cast<WebRequest>(manifest->request)->text());
  // The new content is checked as the boot checks it.
  const std::string listName = HashListNameFor(name);
  auto list = Engine::Current().http().Get(running.baseUrl + "/" + listName);
  list->timeout = 15;
  list->SendWebRequest();
  co_await Until{[list] { return list->isDone(); }};
  std::optional<std::string> listText;
  if (list->result() == WebRequestResult::Success) {
    listText = list->text();
  } else if (list->responseCode() != 404) {
    *outcome = {"cannot fetch " + listName, true};
    co_return;
  }
  bool usable = false;
  const std::optional<BundleHashList> hashes = TakeHashList(listText, Main::allowUnverifiedContent, usable);
  if (!usable) {
    *outcome = {"the hash list of " + name + " was refused"};
    co_return;
  }
  ResManager::Catalogue previous = ResManager::TakeCatalogue();
  if (!ResManager::PrepareForAb(running.baseUrl, lines, running.packageFiles, hashes ? &*hashes : nullptr)) {
    ResManager::PutBackCatalogue(std::move(previous));
    *outcome = {"the manifest " + name + " was refused"};
    co_return;
  }
  const auto bundles = ResManager::LoadAbForGame();
  co_await Until{[bundles] { return !bundles->isLoading; }};
  if (const bool* all = Unbox<bool>(bundles->obj); !all || !*all) {
    ResManager::PutBackCatalogue(std::move(previous));
    *outcome = {"not every bundle of version " + version + " could be fetched", true};
    co_return;
  }
  const std::string scene = Engine::Current().scenes.activeSceneName();
  bool gone = false;
  outcome->error = RestartGame(startupFunc, scene, launcher, gone);
  if (!outcome->error) {
    ResManager::DropCatalogue(std::move(previous));
    co_return;
  }
  ResManager::PutBackCatalogue(std::move(previous));
  // The new start-up function failed after the old game had been let go: the old version is
  // started again, which is as near to going on as a game that has stopped can be.
  if (gone) {
    bool lost = false;
    if (const auto again = RestartGame(startupFunc, scene, launcher, lost)) {
      *outcome->error += "; the running version did not start again either: " + *again;
    }
  }
}

}  // namespace

Routine ContentReload::Watch(Running running, std::string startupFunc) {
  std::string refused;  // a version that failed for its content: the next one is awaited
  // Started before the game code: what survives scene loads now is the launcher's.
  Kept launcher;
  for (SceneObject* root : Engine::Current().scene.Roots()) {
    if (root->survivesSceneLoad()) launcher.push_back(root);
  }
  Log::Info(Joined({launch_texts::kReloadWatching, running.baseUrl, launch_texts::kReloadAfter, running.version}));
  for (;;) {
    // Unscaled: a game paused by its time scale is still reloaded.
    co_await Until{[] { return false; }, 1.0f};
    auto& engine = Engine::Current();
    auto request = engine.http().Get(VersionRequestUrl(running.baseUrl, engine.app.version));
    request->SendWebRequest();
    co_await Until{[request] { return request->isDone(); }};
    if (request->result() == WebRequestResult::ConnectionError || request->result() == WebRequestResult::ProtocolError)
      continue;
    std::string why;
    const auto answer = ReadVersionAnswer(request->text(), why);
    if (!answer || answer->version == running.version || answer->version == refused) continue;
    Log::Info(Joined({launch_texts::kReloadVersion, answer->version, launch_texts::kReloadFound}));
    const auto start = std::chrono::steady_clock::now();
    auto outcome = std::make_shared<Outcome>();
    co_await Reload(running, answer->version, startupFunc, launcher, outcome);
    if (outcome->error) {
      Log::Error(Joined({launch_texts::kReloadVersion, answer->version, launch_texts::kReloadNotLoaded, running.version,
                         ": ", *outcome->error}));
      if (!outcome->retry) refused = answer->version;
      continue;
    }
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    running.version = answer->version;
    refused.clear();
    Log::Info(Joined({launch_texts::kReloadVersion, running.version, launch_texts::kReloadRunning,
                      std::to_string(static_cast<long>(took.count())), " ms"}));
  }
}

}  // namespace hatchway

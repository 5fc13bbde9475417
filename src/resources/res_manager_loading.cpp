// Loading assets and scenes from bundles (fetching what is missing) or from the built-in
// resources, and load progress.
#include "platform/bundle/asset_bundle.h"
#include "platform/bundle/scene_asset.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/free_space.h"
#include "resources/res_manager.h"
#include "resources/texts.h"
#include "services/coroutine_manager.h"

namespace hatchway {

namespace {

// Quietly: a dependency's failure is not reported, the asset's own bundle has its lines.
// Returns why it failed.
std::string LoadBundle(ResItem& item) {
  std::string why;
  item.assetBundle = AssetBundle::LoadFromFile(item.abFile, &why);
  return why;
}

// Name and handler are taken by value because the coroutine runs on over later frames, when the
// locals of LoadScene are gone.
Routine LoadSceneThenCall(std::string name, ResLoadedHandler handler) {
  auto op = Engine::Current().scenes.LoadSceneAsync(name);
  // An unknown scene is refused with an error line; the caller still hears back once.
  while (op && !op->isDone) co_await NextFrame{};
  handler(nullptr);
}

}  // namespace

ResItem* ResManager::GetResItemByLoadAB(const std::string& path) {
  const ResItemPtr found = resDict.Find(GetABResourcesPath(path));
  if (!found) return nullptr;
  ResItem& item = *found;
  if (item.assetBundle) return &item;
  for (ResItem* dep : item.depResItemList) {
    if (!dep->assetBundle) LoadBundle(*dep);
  }
  const std::string why = LoadBundle(item);
  if (item.assetBundle) return &item;
  Log::Error(std::string(resources_texts::kAssetBundleLoadFailed) + item.abFile);
  Log::Error(why);
  // A downloaded file that was there but cannot be opened (damaged on the device, or a server's
  // bad bundle) is fetched again by the next load, once a run; a packaged one cannot be.
  if (item.abFileExists && !item.refetchedUnopened_ && item.abFile == GetPersistentPath(item.abFileName)) {
    item.refetchedUnopened_ = true;
    item.abFileExists = false;
  }
  return &item;
}

ObjectPtr ResManager::Load(const std::string& path, AssetKind kind) {
  if (isAbMode()) {
    if (ResItem* item = GetResItemByLoadAB(path)) {
      if (!item->assetBundle) return nullptr;
      return item->assetBundle->LoadAsset(GetABResourcesPath(path), kind);
    }
  }
  return Engine::Current().resources.LoadAsset(GetResourcesPath(path), kind);
}

ResAsyncResultPtr ResManager::LoadAsync(const std::string& path, AssetKind kind, ResLoadedHandler handler,
                                        std::int32_t timeout) {
  // Outside bundle mode, or for a path in no bundle, own stays null, nothing counts as missing and
  // Load below picks the source.
  ResItemPtr own = isAbMode() ? GetResItem(path) : nullptr;
  std::vector<ResItemPtr> missing;
  if (own) {
    for (ResItem* dep : own->depResItemList) {
      // The dependency list holds plain pointers, so an owning one is taken from the item itself.
      if (!dep->abFileExists) missing.push_back(dep->shared_from_this());
    }
    if (!own->abFileExists) missing.push_back(own);
  }
  // With nothing to fetch, the handler runs before this call returns, so the caller cannot have
  // the result object yet.
  if (missing.empty()) {
    ObjectPtr asset = Load(path, kind);
    if (handler) handler(asset);
    auto result = std::make_shared<ResAsyncResult>(std::nullopt);
    result->SetObj(std::move(asset));
    return result;
  }

  auto result = std::make_shared<ResAsyncResult>(missing);
  result->UpdateProgress();
  struct Progress {
    std::size_t loaded = 0;
    std::size_t total;
    bool error = false;
  };
  // Shared by the completions of all the downloads. The total is fixed before the first request is
  // queued.
  auto state = std::make_shared<Progress>(Progress{0, missing.size(), false});
  auto completion = ResLoadedHandler::From([state, result, path, kind, handler](ObjectPtr done) {
    ++state->loaded;
    if (!done) state->error = true;
    // Failures are counted too, so the asset is loaded and the handler called once, after the last
    // bundle reports. With three bundles of which the second fails, the third call finds 3 of 3
    // and hands over null.
    if (state->loaded != state->total) return;
    ObjectPtr asset = state->error ? nullptr : Load(path, kind);
    result->SetObj(asset);
    if (handler) handler(asset);
  });
  // The asset's own bundle, when missing, is the last of the list.
  const std::size_t ownAt = own->abFileExists ? missing.size() : missing.size() - 1;
  // With two missing dependencies and the bundle itself missing, ownAt is 2: entries 0 and 1 pass
  // -1, which the queue turns into its default of 15, and entry 2 passes timeout. If the bundle is
  // already there, ownAt is past the end and no entry matches.
  for (std::size_t i = 0; i < missing.size(); ++i) {
    Download(missing[i]->abUrl, missing[i]->abFile, completion, i == ownAt ? timeout : -1);
  }
  return result;
}

ResAsyncResultPtr ResManager::LoadAbForGame() {
  auto result = std::make_shared<ResAsyncResult>(std::vector<ResItemPtr>{});
  struct Progress {
    std::size_t finished = 0;
    std::size_t total = 0;
    bool error = false;
  };
  auto state = std::make_shared<Progress>();
  auto completion = ResLoadedHandler::From([state, result](ObjectPtr done) {
    ++state->finished;
    if (!done) state->error = true;
    if (state->finished != state->total) return;
    result->SetObj(MakeBox(!state->error));
  });
  std::uint64_t needed = 0;
  for (const auto& item : resItemList) {
    if (item->level == 3 || item->abFileExists) continue;
    result->resItemList->push_back(item);
    needed += static_cast<std::uint64_t>(std::max(item->size, 0));
  }
  // Refused before a byte is written, rather than a disk filled halfway.
  const std::string folder = GetPersistentPath("");
  const std::optional<std::uint64_t> free = FreeSpace(Engine::Current().app.persistentDataPath);
  if (free && *free < needed) {
    Log::Error(std::string(resources_texts::kNoRoom) + folder + ": " + std::to_string(needed) + " bytes needed, " +
               std::to_string(*free) + " bytes free");
    result->isLoading = false;
    result->obj = MakeBox(false);
    return result;
  }
  for (const auto& item : *result->resItemList) Download(item->abUrl, item->abFile, completion, -1);
  state->total = result->resItemList->size();
  result->isLoading = state->total > 0;
  if (state->total == 0) result->obj = MakeBox(true);
  return result;
}

void ResManager::UpdateResAsyncResultProgress(ResAsyncResult& data) {
  if (!data.resItemList) {
    data.bytesLoaded = data.bytesTotal = data.progress = 1;
    return;
  }
  const DownloadQueue::Bytes bytes = downloadQueue_.Progress(*data.resItemList);
  data.bytesLoaded = static_cast<float>(bytes.loaded);
  data.bytesTotal = static_cast<float>(bytes.total);
  data.progress = bytes.total > 0 ? static_cast<float>(bytes.loaded / bytes.total) : 0;
}

void ResManager::LoadScene(const std::string& path, ResLoadedHandler resLoadedHandler) {
  Engine& engine = Engine::Current();
  ResItem* item = isAbMode() ? GetResItemByLoadAB(path) : nullptr;
  const std::string name = RESOURCES_PATH + GetResourcesPath(path);
  // Make the scene known to the engine under its name, from its bundle or the built-in ones.
  std::shared_ptr<SceneAsset> scene;
  std::string source;
  if (item) {
    if (item->assetBundle) scene = item->assetBundle->LoadAsset<SceneAsset>(GetABResourcesPath(path));
    source = item->abFile;
  } else {
    scene = std::static_pointer_cast<SceneAsset>(engine.resources.LoadAsset(GetResourcesPath(path), AssetKind::Scene));
    source = GetResourcesPath(path);
  }
  if (scene) engine.scenes.AddScene(name, scene->data(), source, item ? SceneOrigin::Content : SceneOrigin::BuiltIn);

  if (resLoadedHandler) {
    CoroutineManager::AddCoroutine(LoadSceneThenCall(name, std::move(resLoadedHandler)));
  } else {
    engine.scenes.LoadScene(name);
  }
}

void ResManager::UnloadByAsset(const std::string& asset, bool unloadAllLoadedObjects) {
  ResItemPtr item = GetResItem(asset);
  if (!item || !item->assetBundle) return;
  item->assetBundle->Unload(unloadAllLoadedObjects);
  // Dropping the pointer makes the next load read the bundle file again. Its dependencies stay
  // loaded.
  item->assetBundle = nullptr;
}

}  // namespace hatchway

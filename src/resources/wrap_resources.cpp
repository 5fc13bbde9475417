#include "resources/wrap_resources.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/bundle/prefab_asset.h"
#include "platform/bundle/scene_asset.h"
#include "platform/bundle/text_asset.h"
#include "platform/bundle/texture.h"
#include "platform/engine/engine.h"
#include "platform/engine/wrap_task.h"
#include "platform/net/web_request.h"
#include "platform/services/events_log.h"
#include "platform/storage/folder_lock.h"
#include "platform/storage/paths.h"
#include "platform/storage/prefs.h"
#include "platform/script/host_function.h"
#include "platform/script/script_class.h"
#include "platform/script/script_delegate.h"
#include "platform/script/script_domain.h"
#include "resources/res_manager.h"

namespace hatchway {

namespace {

// Script code names the asset kind by its host type ("TextAsset", "Texture", "Prefab", "Scene").
AssetKind KindNamed(const std::string& name) {
  static const std::pair<const char*, AssetKind> kinds[] = {
      {"TextAsset", AssetKind::Text}, {"Texture", AssetKind::Texture},
      {"Prefab", AssetKind::Prefab}, {"Scene", AssetKind::Scene}};
  for (const auto& [kindName, kind] : kinds)
    if (name == kindName) return kind;
  throw ScriptError("no asset type named " + name + ": TextAsset, Texture, Prefab or Scene");
}

ObjectPtr Load(std::string path, std::string kind) { return ResManager::Load(path, KindNamed(kind)); }
ResAsyncResultPtr LoadAsync(std::string path, std::string kind, ResLoadedHandler handler, std::int32_t timeout) {
  return ResManager::LoadAsync(path, KindNamed(kind), std::move(handler), timeout);
}
// LoadScene with a handler, as a task: faulted when the scene did not become the running one (it
// is in no bundle nor the built-in resources, or its data is bad: the error line before says which).
std::shared_ptr<Task> LoadSceneAsync(std::string path) {
  auto task = std::make_shared<Task>();
  const int running = Engine::Current().scene.activeScene();
  ResManager::LoadScene(path, ResLoadedHandler::From([task, running, path](ObjectPtr) {
    if (Engine::Current().scene.activeScene() != running) task->Complete();
    else task->Fail("the scene " + path + " could not be loaded");
  }));
  return task;
}
// Without a handler the scene is replaced at once.
void LoadScene(std::string path, OptionalCallback<void(ObjectPtr)> handler) { ResManager::LoadScene(path, std::move(handler)); }
// What game code may not download over: the system's own files in the persistent folder, by
// their path relative to it.
bool IsSystemFile(std::string_view relative) {
  const std::string_view first = relative.substr(0, relative.find('/'));
  for (std::string_view own :
       {std::string_view(kEventsLogFileName), std::string_view(kFolderLockFileName), ResManager::keptFolder,
        ResManager::oldListingFolder}) {
    if (first == own) return true;
  }
  // Also SQLite's journal, write-ahead log and shared memory beside the database, and a broken
  // one moved aside.
  return first.starts_with(kPrefsFileName) || relative.starts_with(ResManager::manifestNamePrefix);
}

bool IsServerUrl(std::string_view url) {
  auto startsWith = [&](std::string_view scheme) {
    return url.size() > scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  };
  return startsWith("http://") || startsWith("https://");
}

// Game code downloads from servers only, never local files (file:// would hand it the device's
// files to send on), and writes only inside the persistent folder, never over the system's own
// files there.
void Download(std::string url, std::string file, ResLoadedHandler handler, std::int32_t timeout) {
  if (!IsServerUrl(url)) {
    throw ScriptError("ResManager.Download: " + url + " is not an http:// or https:// URL: only those may be downloaded");
  }
  if (!file.empty()) {
    const std::string folder = ResManager::GetPersistentPath("");
    const auto relative = ResolvedInside(folder, file);
    if (!relative) {
      throw ScriptError("ResManager.Download: " + file + " is not inside the persistent data folder " + folder +
                        ": name the file with ResManager.GetPersistentPath");
    }
    if (IsSystemFile(*relative)) {
      throw ScriptError("ResManager.Download: " + file + " is one of the system's own files in the persistent data folder");
    }
  }
  ResManager::Download(url, file, std::move(handler), timeout);
}

std::string AbResourcesPath() { return ResManager::AB_RESOURCES_PATH; }
std::string HttpUrl() { return ResManager::httpUrl.value_or(""); }

int List(lua_State* L, const std::vector<std::string>& names) {
  lua_createtable(L, static_cast<int>(names.size()), 0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    Push(L, names[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return 1;
}

int ResFileNameList(lua_State* L) { return List(L, CheckHost<ResItem>(L, 1).resFileNameList); }

int DepResItemList(lua_State* L) {
  const auto& deps = CheckHost<ResItem>(L, 1).depResItemList;
  lua_createtable(L, static_cast<int>(deps.size()), 0);
  for (std::size_t i = 0; i < deps.size(); ++i) {
    PushObject(L, deps[i]->shared_from_this());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return 1;
}

std::string Text(TextAsset& asset) { return asset.text(); }
std::string AssetName(Asset& asset) { return asset.name(); }

}  // namespace

void WrapResources(ScriptDomain& domain) {
  const HostType& object = HostTypes::Of<Object>();
  const HostType& item = HostTypes::Register<ResItem>("ResItem", &object);
  const HostType& result = HostTypes::Register<ResAsyncResult>("ResAsyncResult", &object);
  const HostType& asset = HostTypes::Register<Asset>("Asset", &object);
  const HostType& text = HostTypes::Register<TextAsset>("TextAsset", &asset);
  HostTypes::Register<Texture>("Texture", &asset);
  HostTypes::Register<PrefabAsset>("Prefab", &asset);
  HostTypes::Register<SceneAsset>("Scene", &asset);

  ScriptClass::Static(domain, "ResManager")
      .Constant("maxDownload", ResManager::maxDownload)
      .Constant("maxRetryNum", ResManager::maxRetryNum)
      .Property("AB_RESOURCES_PATH", StaticCallGetter<&AbResourcesPath>)
      .Property("httpUrl", StaticCallGetter<&HttpUrl>)
      .Method("isAbMode", HostFunction<&ResManager::isAbMode>)
      .Method("GetResItem", HostFunction<&ResManager::GetResItem>, "path")
      .Method("GetStreamingPath", HostFunction<&ResManager::GetStreamingPath>, "path")
      .Method("GetPersistentPath", HostFunction<&ResManager::GetPersistentPath>, "path")
      .Method("GetDataPath", HostFunction<&ResManager::GetDataPath>, "path")
      .Method("GetABResourcesPath", HostFunction<&ResManager::GetABResourcesPath>, "path")
      .Method("GetResourcesPath", HostFunction<&ResManager::GetResourcesPath>, "path")
      .Method("Download", HostFunction<&Download>, "url, file, handler, timeout")
      .Method("DownloadResItem", HostFunction<&ResManager::DownloadResItem>, "item, handler")
      .Method("AbortDownloadByResItem", HostFunction<&ResManager::AbortDownloadByResItem>, "item")
      .Method("Load", HostFunction<&Load>, "path, kind")
      .Method("LoadAsync", HostFunction<&LoadAsync>, "path, kind, handler, timeout")
      .Method("LoadAbForGame", HostFunction<&ResManager::LoadAbForGame>)
      .Method("LoadScene", HostFunction<&LoadScene>, "path, handler")
      .Method("LoadSceneAsync", HostFunction<&LoadSceneAsync>, "path")
      .Method("UnloadByAsset", HostFunction<&ResManager::UnloadByAsset>, "path, unloadAllLoadedObjects");

  ScriptClass::Instance(domain, item)
      .Property("abFileName", HostGetter<&ResItem::abFileName>)
      .Property("resFileNameList", Bound<ResFileNameList>, nullptr, "string[]")
      .Property("depResItemList", Bound<DepResItemList>, nullptr, "ResItem[]")
      .Property("size", HostGetter<&ResItem::size>)
      .Property("level", HostGetter<&ResItem::level>)
      .Property("abUrl", HostGetter<&ResItem::abUrl>)
      .Property("abFile", HostGetter<&ResItem::abFile>)
      .Property("abFileExists", HostGetter<&ResItem::abFileExists>)
      .Property("downloadProgress", HostGetter<&ResItem::downloadProgress>)
      .Property("isDownloadError", HostGetter<&ResItem::isDownloadError>);

  ScriptClass::Instance(domain, result)
      .Property("bytesLoaded", HostGetter<&ResAsyncResult::bytesLoaded>)
      .Property("bytesTotal", HostGetter<&ResAsyncResult::bytesTotal>)
      .Property("progress", HostGetter<&ResAsyncResult::progress>)
      .Property("isLoading", HostGetter<&ResAsyncResult::isLoading>)
      .Property("obj", HostGetter<&ResAsyncResult::obj>)
      .Method("UpdateProgress", HostMethod<&ResAsyncResult::UpdateProgress>);

  // What a download handler receives on success.
  ScriptClass::Instance(domain, HostTypes::Register<WebRequest>("WebRequest", &object))
      .Property("url", HostMethod<&WebRequest::url>)
      .Property("responseCode", HostMethod<&WebRequest::responseCode>)
      .Property("downloadedBytes", HostMethod<&WebRequest::downloadedBytes>)
      .Property("text", HostMethod<&WebRequest::text>);

  ScriptClass::Instance(domain, asset).Property("name", HostFunction<&AssetName>);
  ScriptClass::Instance(domain, text).Property("text", HostFunction<&Text>);
}

}  // namespace hatchway

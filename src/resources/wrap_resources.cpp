/*
 * Exposes the resource manager, its bundle items, load results and asset types to script code.
 * WrapResources registers the host types and then binds their members, partly straight to the C++
 * methods and partly to the adapters before it, which turn kind names into AssetKind, fill in
 * left-out arguments and check what a script asks to download. The catalogue is shown through an
 * empty proxy table whose metamethods read the live ResManager::resDict and resItemList at each
 * access. Bad arguments found by the adapters are raised as ScriptError.
 */
#include "resources/wrap_resources.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/bundle/asset_bundle.h"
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
  // The match is exact and case-sensitive: "Texture" is found, "texture" ends in the error below.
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
  // Taken before the load starts, to compare with afterwards. The handler is called with null
  // whether the scene loaded or not, so a changed active scene is the only sign of success it has.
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
  // The first path component: "a/b" gives "a", and a path without a slash is taken whole, since
  // find then returns npos.
  const std::string_view first = relative.substr(0, relative.find('/'));
  for (std::string_view own :
       {std::string_view(kEventsLogFileName), std::string_view(kFolderLockFileName), ResManager::keptFolder,
        ResManager::oldListingFolder}) {
    // Comparing the first component protects a reserved folder together with everything below it,
    // while a name that merely begins like one of these does not match here.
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
// The file may be nil (nothing written, the handler reads the request) and the time-out left out.
void Download(std::string url, std::optional<std::string> optionalFile, ResLoadedHandler handler,
              std::optional<std::int32_t> timeout) {
  // Nil and an empty string mean the same from here on: no file, and so no path checks.
  const std::string file = optionalFile.value_or("");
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
    // Tested on the relative path that ResolvedInside returned, not on the text the script gave,
    // because IsSystemFile compares components counted from the persistent folder.
    if (IsSystemFile(*relative)) {
      throw ScriptError("ResManager.Download: " + file + " is one of the system's own files in the persistent data folder");
    }
  }
  // A left-out time-out becomes -1, the value DownloadResItem passes too.
  ResManager::Download(url, file, std::move(handler), timeout.value_or(-1));
}

std::string AbResourcesPath() { return ResManager::AB_RESOURCES_PATH; }
std::optional<std::string> HttpUrl() { return ResManager::httpUrl; }

// resDict as script code reads it: a table indexed by asset name, walked by pairs in manifest
// order of the bundles. One empty proxy per domain; nothing of the catalogue is copied.
int DictIndex(lua_State* L) {
  // lua_type rather than lua_isstring, which would accept numbers as well. A key of another type
  // reads as nil, as an absent key of a plain table does, instead of raising an error.
  if (lua_type(L, 2) != LUA_TSTRING) {
    lua_pushnil(L);
    return 1;
  }
  // The key is looked up as given, without the GetABResourcesPath step that the loading methods
  // apply to a path.
  PushObject(L, ResManager::resDict.Find(Check<std::string_view>(L, 2)));
  return 1;
}

// The proxy holds no keys of its own, so an ordinary assignment to it always finds the key absent
// and lands here.
int DictReadOnly(lua_State*) { throw ScriptError("ResManager.resDict is read-only"); }

// Without this metamethod the # operator would see the empty proxy and give 0.
int DictLength(lua_State* L) {
  Push(L, ResManager::resDict.size());
  return 1;
}

// The iterator's position (bundle, name within it) is kept in its two upvalues.
int DictNext(lua_State* L) {
  const auto& items = ResManager::resItemList;
  auto i = static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(1)));
  auto j = static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(2)));
  // Goes on from the saved position. With bundles listing [a, b] and [c], the calls return a, b
  // and c and save (0,1), (0,2) and (1,1); the fourth call runs i up to 2 and returns nil.
  for (; i < items.size(); ++i, j = 0) {
    const auto& names = items[i]->resFileNameList;
    while (j < names.size()) {
      // j moves on before the duplicate test, so a skipped name is not looked at again and the
      // saved position points past the returned one.
      const std::string& name = names[j++];
      // A name that a later bundle lists too belongs to that one.
      if (ResManager::resDict.Find(name) != items[i]) continue;
      lua_pushinteger(L, static_cast<lua_Integer>(i));
      lua_replace(L, lua_upvalueindex(1));
      lua_pushinteger(L, static_cast<lua_Integer>(j));
      lua_replace(L, lua_upvalueindex(2));
      Push(L, name);
      PushObject(L, items[i]);
      return 2;
    }
  }
  // Saving the end position makes a further call finish at once. j need not be saved, as it is not
  // used once i is past the last bundle.
  lua_pushinteger(L, static_cast<lua_Integer>(i));
  lua_replace(L, lua_upvalueindex(1));
  lua_pushnil(L);
  return 1;
}

// Returns the three values a generic for expects: iterator, state and first control value.
// DictNext ignores the last two and works from its upvalues, the two zeros pushed here. Each call
// of pairs makes its own closure, so nested loops over the dictionary do not disturb each other.
int DictPairs(lua_State* L) {
  lua_pushinteger(L, 0);
  lua_pushinteger(L, 0);
  Bound<DictNext>.Push(L, 2);
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  return 3;
}

int ResDictProxy(lua_State* L) {
  // Only the address matters: it is a registry key no other code can hit by chance. Each Lua state
  // has its own registry, so one address serves all domains.
  static const char key = 0;
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &key) == LUA_TTABLE) return 1;
  // Drops the nil that the failed lookup pushed.
  lua_pop(L, 1);
  // Must stay empty: Lua consults __index and __newindex only for keys the table itself lacks.
  lua_createtable(L, 0, 0);
  // Room for the four metamethods and __name.
  lua_createtable(L, 0, 5);
  const std::pair<const char*, HostBinding> meta[] = {{"__index", Bound<DictIndex>},
                                                       {"__newindex", Bound<DictReadOnly>},
                                                       {"__len", Bound<DictLength>},
                                                       {"__pairs", Bound<DictPairs>}};
  for (const auto& [name, f] : meta) {
    f.Push(L);
    lua_setfield(L, -2, name);
  }
  lua_pushliteral(L, "ResDict");
  lua_setfield(L, -2, "__name");
  lua_setmetatable(L, -2);
  // lua_rawsetp pops the value it stores, so a copy is pushed to leave the proxy on the stack as
  // the result.
  lua_pushvalue(L, -1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &key);
  return 1;
}

// The queue finds its progress by the URL's hash, kept until the URL changes.
void SetAbUrl(ResItem& item, std::string url) { item.SetAbUrl(std::move(url)); }

// Builds a new table at each call, so a script that changes it does not change the C++ list. Lua
// sequences start at 1, hence i + 1.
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
    // The list holds plain pointers. shared_from_this turns each into a shared one for the script,
    // which requires that the item is already owned by a shared_ptr.
    PushObject(L, deps[i]->shared_from_this());
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return 1;
}

int AssetNames(lua_State* L) { return List(L, CheckHost<AssetBundle>(L, 1).GetAllAssetNames()); }

std::string Text(TextAsset& asset) { return asset.text(); }
std::string AssetName(Asset& asset) { return asset.name(); }

}  // namespace

// The order of registration matters: a base type is passed by address, so Object and Asset must be
// at hand before the types derived from them.
void WrapResources(ScriptDomain& domain) {
  const HostType& object = HostTypes::Of<Object>();
  const HostType& item = HostTypes::Register<ResItem>("ResItem", &object);
  const HostType& result = HostTypes::Register<ResAsyncResult>("ResAsyncResult", &object);
  const HostType& asset = HostTypes::Register<Asset>("Asset", &object);
  const HostType& text = HostTypes::Register<TextAsset>("TextAsset", &asset);
  // These three get no members of their own below; registering them ties their host types to
  // Asset, where name is bound.
  HostTypes::Register<Texture>("Texture", &asset);
  HostTypes::Register<PrefabAsset>("Prefab", &asset);
  HostTypes::Register<SceneAsset>("Scene", &asset);

  // Among the methods, Download, Load, LoadAsync, LoadScene and LoadSceneAsync bind the adapters
  // of this file, and the rest go to ResManager directly. The unqualified names matter:
  // &ResManager::Download would skip the adapter's checks and its defaults.
  ScriptClass::Static(domain, "ResManager")
      .Constant("maxDownload", ResManager::maxDownload)
      .Constant("maxRetryNum", ResManager::maxRetryNum)
      .Property("AB_RESOURCES_PATH", StaticCallGetter<&AbResourcesPath>)
      .Property("httpUrl", StaticCallGetter<&HttpUrl>)
      .Property("resDict", Bound<ResDictProxy>, nullptr, "table<string, ResItem>")
      .Method("isAbMode", HostFunction<&ResManager::isAbMode>)
      .Method("GetHttpUrl", HostFunction<&ResManager::GetHttpUrl>)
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

  // Entries with a getter alone cannot be assigned by script. Writing some of the others steers
  // later loads: in bundle mode LoadAsync downloads an item whose abFileExists is false, and an
  // item whose assetBundle is nil has its file opened again by the next load.
  ScriptClass::Instance(domain, item)
      .Property("abFileName", HostGetter<&ResItem::abFileName>)
      .Property("resFileNameList", Bound<ResFileNameList>, nullptr, "string[]")
      .Property("depResItemList", Bound<DepResItemList>, nullptr, "ResItem[]")
      .Property("size", HostGetter<&ResItem::size>)
      .Property("level", HostGetter<&ResItem::level>)
      .Property("abUrl", HostGetter<&ResItem::abUrl>, HostSetterFunction<&SetAbUrl>)
      .Property("abFile", HostGetter<&ResItem::abFile>, HostSetter<&ResItem::abFile>)
      .Property("abFileExists", HostGetter<&ResItem::abFileExists>, HostSetter<&ResItem::abFileExists>)
      .Property("assetBundle", HostGetter<&ResItem::assetBundle>, HostSetter<&ResItem::assetBundle>)
      .Property("downloadProgress", HostGetter<&ResItem::downloadProgress>, HostSetter<&ResItem::downloadProgress>)
      .Property("isDownloadError", HostGetter<&ResItem::isDownloadError>, HostSetter<&ResItem::isDownloadError>);

  // AssetNames is a raw Lua function with no C++ signature to read types from, so its script
  // signature is written out. To unload through the manager there is UnloadByAsset, which also
  // clears the item's assetBundle, so that the next load opens the file again.
  ScriptClass::Instance(domain, HostTypes::Register<AssetBundle>("AssetBundle", &object))
      .Property("path", HostMethod<&AssetBundle::path>)
      .Method("Contains", HostMethod<&AssetBundle::Contains>, "name")
      .Method("GetAllAssetNames", Bound<AssetNames>, "(): string[]")
      .Method("Unload", HostMethod<&AssetBundle::Unload>, "unloadAllLoadedObjects");

  // Reading these fields computes nothing; UpdateProgress is bound so that a script can refresh
  // the figures before it shows them.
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

  // Bound once on the base type, while text belongs to TextAsset only.
  ScriptClass::Instance(domain, asset).Property("name", HostFunction<&AssetName>);
  ScriptClass::Instance(domain, text).Property("text", HostFunction<&Text>);
}

}  // namespace hatchway

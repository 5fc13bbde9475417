#pragma once
// The resource manager: the catalogue of bundles built from the manifest, the download queue
// every HTTP fetch goes through, and loading of assets and scenes from bundles or from the
// resources built into the app. Static, main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/bundle/asset_kind.h"
#include "platform/scene/routine.h"
#include "platform/storage/bundle_hash_list.h"
#include "resources/catalogue/name_index.h"
#include "resources/download_item.h"
#include "resources/download_item_list.h"
#include "resources/download_queue.h"
#include "resources/manifest.h"
#include "resources/res_async_result.h"
#include "resources/res_dict.h"
#include "resources/res_item.h"
#include "resources/res_loaded_handler.h"
#include "resources/verified_bundles.h"

namespace hatchway {

class ResManager {
 public:
  static constexpr const char* AB_RESOURCES_PATH = "Assets/Resources/";
  static constexpr const char* RESOURCES_PATH = "Resources/";
  static constexpr int maxDownload = DownloadQueue::maxDownload;
  static constexpr int maxRetryNum = DownloadQueue::maxRetryNum;
  // The folder below the persistent data folder where the catalogue keeps its own files between
  // runs: the folder's listing, which bundle files were verified. The manifest may not name it.
  static constexpr std::string_view keptFolder = kReservedFolder;
  // Where earlier builds kept the listing; moved to keptFolder when found.
  static constexpr std::string_view oldListingFolder = ".listing\ncache";
  // A manifest's name starts with this, in the package data folder and the persistent one.
  static constexpr std::string_view manifestNamePrefix = "res/manifest_";

  // --- Catalogue ---------------------------------------------------------------------------
  // Base URL of the content server; nullopt until PrepareForAb stores one.
  static inline std::optional<std::string> httpUrl;
  // Manifest order; dependency numbers are positions here. Filled only by PrepareForAb.
  static inline std::vector<ResItemPtr> resItemList;
  // Asset name ("Assets/Resources/...") to its bundle.
  static inline ResDict resDict{resItemList};
  // Kept conversions of paths that contain "Common".
  static inline std::unordered_map<std::string, std::string> resourcesPathDict;
  static inline std::unordered_map<std::string, std::string> ABresourcesPathDict;

  // Builds the catalogue from the manifest lines. With no server nothing happens (not bundle
  // mode). A malformed manifest, or a hash list that does not match it, is refused with an error
  // line: then nothing is stored, the state stays as it was, and the result is false. With a
  // hash list (its signature checked) a bundle file counts as present only when it is the
  // listed one: verified when it was written, or hashed now when it changed since.
  static bool PrepareForAb(std::optional<std::string> httpUrl, const std::vector<std::string>& manifestLineAry,
                           const std::vector<std::string>& streamingAssetsFileList,
                           const BundleHashList* hashes = nullptr);
  // A whole catalogue, taken out so that another can be built in its place and the first put
  // back if the other cannot be used (a development build's reload of new content).
  struct Catalogue {
    std::optional<std::string> httpUrl;
    std::vector<ResItemPtr> items;
    NameIndex byName, assets;
  };
  // Empties the catalogue, ready for PrepareForAb, and hands back what it held.
  static Catalogue TakeCatalogue();
  // Replaces the catalogue with one taken out; the bundles loaded from the replaced one are
  // let go (objects loaded from them stay).
  static void PutBackCatalogue(Catalogue catalogue);
  // Lets go of the bundles loaded from a catalogue taken out.
  static void DropCatalogue(Catalogue catalogue);
  static bool isAbMode() { return httpUrl.has_value(); }
  static std::optional<std::string> GetHttpUrl() { return httpUrl; }
  // The bundle that holds asset (a path in the resources tree, with extension), or null.
  static ResItemPtr GetResItem(const std::string& asset);

  // A folder joined with path, "/" as the only separator.
  static std::string GetStreamingPath(std::string_view path);
  static std::string GetPersistentPath(std::string_view path);
  static std::string GetDataPath(std::string_view path);
  // "Assets/Resources/" + path: the catalogue key and the asset name inside a bundle.
  static std::string GetABResourcesPath(const std::string& path);
  // path without its extension: the built-in resource name. A path without "." is kept whole.
  static std::string GetResourcesPath(const std::string& path);

  // --- Download queue ----------------------------------------------------------------------
 private:
  static inline DownloadQueue downloadQueue_;

 public:
  // The queue's entries, oldest first.
  static inline const DownloadItemList& downloadItemList = downloadQueue_.entries();

  // Starts the routine that pumps the queue once a frame on the scheduler component; requests
  // made before only wait.
  static void Init();
  // Fetches url into file ("" = not written) and reports to handler (may be null) on a later
  // pass: the finished request on success, null on failure. Requests for a URL already queued
  // join its entry.
  static void Download(const std::string& url, const std::string& file, ResLoadedHandler handler,
                       std::int32_t timeout);
  static void DownloadResItem(const ResItemPtr& resItem, ResLoadedHandler handler);
  // Ends the running attempt of that bundle's entry as a connection error; a later Download of
  // its URL starts a new entry.
  static void AbortDownloadByResItem(const ResItemPtr& resItem);

  // --- Loading -----------------------------------------------------------------------------
  // Synchronous; null when the bundle or asset cannot be loaded.
  static ObjectPtr Load(const std::string& path, AssetKind kind);
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    return std::static_pointer_cast<T>(Load(path, T::kind));
  }
  // Fetches the missing bundles of path first; handler gets the asset or null. timeout applies
  // to the asset's own bundle.
  static ResAsyncResultPtr LoadAsync(const std::string& path, AssetKind kind, ResLoadedHandler handler,
                                     std::int32_t timeout);
  template <class T>
  static ResAsyncResultPtr LoadAsync(const std::string& path, ResLoadedHandler handler, std::int32_t timeout) {
    return LoadAsync(path, T::kind, std::move(handler), timeout);
  }
  // Fetches every missing bundle whose level is not 3; obj ends as a boxed bool (all fetched).
  static ResAsyncResultPtr LoadAbForGame();
  static void UpdateResAsyncResultProgress(ResAsyncResult& data);
  // Replaces the current scene; with a handler asynchronously, the handler then gets null.
  static void LoadScene(const std::string& path, ResLoadedHandler resLoadedHandler);
  static void UnloadByAsset(const std::string& asset, bool unloadAllLoadedObjects);

  // Back to the state at class initialisation, stopping the queue routine (tests). Call it
  // while the engine still runs: queued requests belong to its HTTP client.
  static void Reset();

 private:
  friend class DownloadItem;

  // The first catalogue bundle with that abUrl / abFile, or null.
  static ResItemPtr FindByUrl(const std::string& url) { return FirstWith(url, &ResItem::abUrl); }
  static ResItemPtr FindByFile(const std::string& file) { return FirstWith(file, &ResItem::abFile); }
  static ResItemPtr FirstWith(const std::string& value, std::string ResItem::*field);
  static ResItem* GetResItemByLoadAB(const std::string& path);
  // Where the bytes of an interrupted download of the bundle are kept, in the kept folder.
  static std::string PartialPath(const ResItem& item);

  static Routine OnFrame();

  // File name (a view of its first item's abFileName) to that item's position in resItemList.
  static inline NameIndex byName_;
  static inline VerifiedBundles verified_;
  static inline std::optional<std::string> streamingFolder_, persistentFolder_, dataFolder_;
  static inline RoutineHandle onFrame_;
};

}  // namespace hatchway

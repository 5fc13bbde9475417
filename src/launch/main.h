#pragma once
// The launcher component: sets up the host and the outside services, then runs the boot routine:
// server list, version check, manifest, every bundle the game needs, then the game code.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/enum_values.h"
#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/net/web_request.h"
#include "platform/services/ad_error.h"
#include "resources/res_loaded_handler.h"

namespace hatchway {

class Loading;
class ConsentForm;

enum class EnumPLATFORM : std::int32_t { editor = 0, android = 1, ios = 2 };

template <>
inline constexpr const char* kScriptEnumName<EnumPLATFORM> = "EnumPLATFORM";
template <>
inline constexpr EnumValue<EnumPLATFORM> kScriptEnumValues<EnumPLATFORM>[] = {
    {"editor", EnumPLATFORM::editor}, {"android", EnumPLATFORM::android}, {"ios", EnumPLATFORM::ios}};

class Main : public Component {
 public:
  // One text file of the package data folder, read through a web request as the host serves
  // that folder (also from inside an app package).
  class StreamingAssetsData {
   public:
    explicit StreamingAssetsData(const std::string& path);
    // Reads the file into text; text stays empty when the read failed.
    Routine Get();
    std::optional<std::string> text;

   private:
    std::string streamingAssetsPath;
  };

  static inline std::optional<std::string> zone;
  static inline std::optional<std::string> lang_country;
  static inline EnumPLATFORM platform = EnumPLATFORM::editor;

  // Called by the host once the first scene's objects exist, before any of them starts.
  static void Initialize();

  Loading* loading = nullptr;
  std::optional<std::string> httpUrl;
  std::vector<std::string> httpUrlList;
  std::string version;
  bool versionInside = false;
  std::string server;
  std::vector<std::string> manifestLineAry;
  // The manifest's signed hash list as fetched; nullopt when there is none.
  std::optional<std::string> hashListText;
  // Setting: content without a hash list (packed by an older hatchway-pack, or without a key)
  // is used with its bundles trusted on their size alone, instead of refused.
  static inline bool allowUnverifiedContent = false;
  std::optional<std::vector<std::string>> streamingAssetsFileList;
  std::shared_ptr<ConsentForm> _consentForm;

  // One version request and the base URL of the server it asks, kept apart so that no cut of
  // the request URL can get the server wrong.
  struct VersionRequest {
    std::string baseUrl;
    WebRequestPtr request;
  };

  // When the boot reaches the script runtime's start-up, or the built-in game when no server is
  // listed; the player can stop there.
  static inline std::function<void(const Main&)> onScriptStep;

  // The game's start-up function, "MainManager.Init".
  static const std::string& StartupFunction() { return startupFunc; }

  void Start() override;
  void Init();
  Routine Run();
  void RunDll();
  Routine InitHttp();
  Routine DownloadVersionFile();
  // Started requests, one per listed server in list order, each under a new GUID.
  std::vector<VersionRequest> SendVersionRequest();
  // Sets manifestLineAry; leaves it empty when the packaged manifest cannot be read.
  Routine DownloadManifestFile();
  // Sets hashListText from the package or the server, beside the manifest: nullopt when there is
  // none (absent, or answered with 404); other failures get the retry screen, as the manifest's.
  Routine DownloadHashListFile();
  // Fetches url into file through the download queue, with the retry screen after every failed
  // round, then hands the finished request to handler. Ends only with success.
  Routine Download(std::string url, std::string file, std::string retryMsg, ResLoadedHandler handler);

  // The advertising service's consent chain. No step of the boot starts it: a caller asks the
  // service for the consent information with OnConsentInfoUpdated as the callback.
  void OnConsentInfoUpdated(const std::optional<AdError>& error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<ConsentForm> form, const std::optional<AdError>& error);
  void OnShowForm(const std::optional<AdError>& error);

  // Back to the values at class initialisation (tests).
  static void Reset();

 private:
  static inline const std::string startSceneName = "LoadingScene";
  static inline const std::string startupFunc = "MainManager.Init";
};

}  // namespace hatchway

#pragma once
// The launcher component: sets up the host and the outside services, then runs the boot routine
// that reads the server list and starts the game code.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/services/ad_error.h"
#include "platform/engine/routine.h"

namespace hatchway {

class Loading;
class ConsentForm;

enum class EnumPLATFORM : std::int32_t { editor = 0, android = 1, ios = 2 };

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
  std::optional<std::vector<std::string>> streamingAssetsFileList;
  std::shared_ptr<ConsentForm> _consentForm;

  void Start() override;
  void Init();
  Routine Run();
  void RunDll();
  Routine InitHttp();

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

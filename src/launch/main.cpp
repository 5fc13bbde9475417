#include "launch/main.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "ads/ad_managers.h"
#include "launch/builtin_game_code.h"
#include "launch/content_hashes.h"
#include "launch/loading.h"
#include "launch/main_define.h"
#include "launch/server_list.h"
#include "launch/text_lines.h"
#include "launch/texts.h"
#include "launch/version_answer.h"
#include "launch/wrap_launch.h"
#include "platform/core/fail.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/net/file_url.h"
#include "platform/net/http_client.h"
#include "platform/scene/ref.h"
#include "platform/services/ad_service.h"
#include "platform/services/analytics.h"
#include "platform/services/consent_form.h"
#include "platform/services/app_services.h"
#include "platform/services/attribution.h"
#include "platform/services/social.h"
#include "platform/storage/prefs.h"
#include "platform/ui/audio_source.h"
#include "resources/res_manager.h"
#include "script/script_runtime_manager.h"
#include "services/common_util.h"
#include "services/coroutine_manager.h"
#include "services/time_manager.h"

namespace hatchway {

namespace {

// The script runtime's start-up; what failed, or nothing. Its failures are exceptions of any
// kind, and the boot routine cannot wait for the retry screen inside a handler.
std::optional<std::string> StartGameCode(const std::string& startupFunc) {
  try {
    ScriptRuntimeManager::Init(startupFunc);
    return std::nullopt;
  } catch (const std::exception& e) {
    return e.what();
  }
}

// Game code that could not start is fetched again by the next round or the next start. A
// downloaded module refused at its check would otherwise stay counted present and refuse every
// boot after it, even once the server has the right one. A packaged one is read-only.
void ForgetGameCodeBundle() {
  const ResItemPtr item = ResManager::resDict.Find(ScriptRuntimeManager::dllPath);
  if (!item || item->abFile != ResManager::GetPersistentPath(item->abFileName)) return;
  std::error_code ec;
  std::filesystem::remove(item->abFile, ec);
  if (ec) Log::Error("Main.Run: cannot remove " + item->abFile + ": " + ec.message());
  item->abFileExists = false;
}

void KeepAcrossScenes(const char* name) {
  if (auto* obj = SceneObject::Find(name)) SceneObject::DontDestroyOnLoad(obj);
}

void LogAnalytics(const std::string& id) {
  if (const auto& analytics = Engine::Current().services.analytics) analytics->LogEvent(id);
}

// Whole seconds of the engine's wall clock since 1970-01-01 00:00 UTC, so tests move it.
std::int64_t GetCurrentTime() {
  return std::chrono::duration_cast<std::chrono::seconds>(Engine::Current().clock.Now().time_since_epoch()).count();
}

}  // namespace

Main::StreamingAssetsData::StreamingAssetsData(const std::string& path)
    : streamingAssetsPath(ResManager::GetStreamingPath(path)) {}

Routine Main::StreamingAssetsData::Get() {
  auto request = Engine::Current().http().Get(ToRequestUrl(streamingAssetsPath));
  request->SendWebRequest();
  auto done = [request] { return request->isDone(); };
  co_await Until{done};
  auto result = request->result();
  if (result != WebRequestResult::ConnectionError && result != WebRequestResult::ProtocolError) {
    text = request->text();
  } else {
    // Absent files are part of the design (no server list); one that is there must be read.
    std::error_code ec;
    HW_TRACE_IF(std::filesystem::exists(streamingAssetsPath, ec), "Main.StreamingAssetsData",
                std::string(launch_texts::kCannotRead) + streamingAssetsPath + ": " + request->error());
  }
}

void Main::Initialize() {
  AddLaunchBindings();
  auto& scenes = Engine::Current().scenes;
  if (scenes.activeSceneName() != startSceneName) scenes.LoadScene(startSceneName);
}

void Main::Start() {
  auto& engine = Engine::Current();
  Log::Info(launch_texts::kStart);
  const auto now = engine.clock.LocalNow();
  engine.random.InitState(now.millisecond + now.tm.tm_sec * 1000 + now.tm.tm_min * 100000 +
                          now.tm.tm_hour * 10000000);
  Init();
  TimeManager::Init();
  if (auto& analytics = engine.services.analytics) analytics->LogEvent(std::string("EnterProgress:") + "Loading");
  auto* screen = SceneObject::Find("Loading");
  loading = screen ? screen->GetComponent<Loading>() : nullptr;
  HW_TRACE_IF(!loading, "Main.Start", launch_texts::kNoLoadingScreen);
  StartCoroutine(Run());
}

void Main::Init() {
  auto& engine = Engine::Current();
  engine.app.targetFrameRate = 60;
  engine.app.sleepTimeout = SleepTimeout::NeverSleep;

  // The scene is content: a missing object is said, not a crash, and the rest of the set-up runs.
  auto* bgm = SceneObject::Find("BgmAudioSource");
  if (!HW_TRACE_IF(!bgm, "Main.Init", launch_texts::kNoBgmAudioSource)) {
    auto* source = bgm->GetComponent<AudioSource>();
    if (!HW_TRACE_IF(!source, "Main.Init", launch_texts::kBgmHasNoAudioSource))
      source->volume = engine.prefs().GetInt("SETTING_BGMUSIC", 1) == 1 ? 1.0f : 0.0f;
    SceneObject::DontDestroyOnLoad(bgm);
  }

  KeepAcrossScenes(kAnalyticsObjectName);
  KeepAcrossScenes(kAttributionObjectName);
  auto& services = engine.services;
  if (services.analytics) services.analytics->Initialize();

  Ref<CoroutineManager> scheduler = gameObject()->GetComponent<CoroutineManager>();
  if (services.ads) {
    services.ads->Initialize([scheduler] {
      InitAdManagers(scheduler.get(), {MainDefine::admobRewardedAdId, MainDefine::admobInterstitialAdId,
                                       MainDefine::admobBannerAdId, MainDefine::admobAppOpenAdId});
    });
  }

  if (auto social = services.social) {
    social->Init([social] { social->ActivateApp(); });
  }
  if (auto appServices = services.appServices) {
    // Completes on a background task: it only logs and creates the service's default instance.
    appServices->CheckAndFixDependenciesAsync([appServices](DependencyStatus status) {
      Log::Info(std::string(launch_texts::kDependencyStatus) + ToString(status));
      if (status == DependencyStatus::Available) {
        appServices->DefaultInstance();
      } else {
        Log::Error(std::string(launch_texts::kDependenciesUnresolved) + ToString(status));
      }
    });
  }
}

Routine Main::Run() {
  ResManager::Init();
  SceneObject::DontDestroyOnLoad(gameObject());
  platform = EnumPLATFORM::android;
  co_await InitHttp();
  if (httpUrlList.empty()) {
    if (onScriptStep) onScriptStep(*this);
    RunDll();
    SceneObject::Destroy(this);
    co_return;
  }
  // Every step from here on may show the retry screen.
  if (HW_TRACE_IF(!loading || !loading->MissingParts().empty(), "Main.Run", launch_texts::kBootNeedsLoadingScreen))
    co_return;
  // A manifest that cannot be had or used (missing from the package, refused by the catalogue)
  // gets the retry screen and a fresh round from the version check on: a server may answer now.
  for (;;) {
    co_await DownloadVersionFile();
    co_await DownloadManifestFile();
    if (manifestLineAry.empty()) {
      co_await loading->ShowRetry();
      continue;
    }
    co_await DownloadHashListFile();
    bool usable = false;
    const std::optional<BundleHashList> hashes = TakeHashList(hashListText, allowUnverifiedContent, usable);
    const auto& packageFiles = streamingAssetsFileList.value_or(std::vector<std::string>{});
    if (usable && ResManager::PrepareForAb(httpUrl, manifestLineAry, packageFiles, hashes ? &*hashes : nullptr)) break;
    co_await loading->ShowRetry();
  }
  // The catalogue is built once a run. Game code that cannot start (a module refused, a
  // start-up that raises) gets the retry screen; its downloaded bundle is let go, so after the
  // tap it is fetched again, as the server may have mended it.
  for (;;) {
    co_await loading->Run();
    if (onScriptStep) onScriptStep(*this);
    const std::optional<std::string> failure = StartGameCode(startupFunc);
    if (!failure) break;
    Log::Error(std::string(launch_texts::kGameCodeDidNotStart) + *failure);
    ForgetGameCodeBundle();
    co_await loading->ShowRetry();
  }
  SceneObject::Destroy(this);
}

void Main::RunDll() {
  auto dot = startupFunc.rfind('.');
  auto type = startupFunc.substr(0, dot);
  auto method = startupFunc.substr(dot + 1);
  auto* fn = BuiltinGameCode::Find(type, method);
  HW_FAIL_COND(!fn, "Main.RunDll", std::string(launch_texts::kNoBuiltIn) + startupFunc);
  (*fn)();
}

Routine Main::InitHttp() {
  auto data = std::make_shared<StreamingAssetsData>("http.dat");
  co_await data->Get();
  if (!data->text) co_return;
  ServerList list = ParseServerList(*data->text);
  streamingAssetsFileList = std::move(list.files);
  httpUrlList = std::move(list.urls);
  if (!httpUrlList.empty()) httpUrl = httpUrlList.front();
}

std::vector<Main::VersionRequest> Main::SendVersionRequest() {
  const std::string& appVersion = Engine::Current().app.version;
  auto& http = Engine::Current().http();
  std::vector<VersionRequest> requests;
  for (const auto& base : httpUrlList) {
    auto request = http.Get(VersionRequestUrl(base, appVersion));
    request->SendWebRequest();
    requests.push_back({base, std::move(request)});
  }
  return requests;
}

Routine Main::DownloadVersionFile() {
  const std::string appVersion = Engine::Current().app.version;
  LogAnalytics("LoadVersion:Start:" + appVersion);
  const bool release = CommonUtil::IsReleaseApk();
  const std::int64_t timeout = release ? 2 : 2147483647;
  // The first requests go out before the packaged version is read, so that they travel while
  // it is: the read takes the frame the requests would wait anyway.
  std::int64_t start = GetCurrentTime();
  // Requests still running when this goes (losers once an answer is taken) are aborted.
  std::vector<VersionRequest> requests = SendVersionRequest();
  auto packaged = std::make_shared<StreamingAssetsData>("manifest_version.dat");
  co_await packaged->Get();
  HW_TRACE_IF(!packaged->text, "Main.DownloadVersionFile",
              std::string(launch_texts::kPackageHasNo) + "manifest_version.dat");
  version = packaged->text ? Trim(*packaged->text) : std::string();
  versionInside = true;
  server = "cs";

  for (;;) {
    bool accepted = false;
    for (;;) {
      for (auto it = requests.begin(); it != requests.end() && !accepted;) {
        if (!it->request->isDone()) {
          ++it;
          continue;
        }
        const VersionRequest finished = std::move(*it);
        it = requests.erase(it);
        const auto result = finished.request->result();
        if (result == WebRequestResult::ConnectionError || result == WebRequestResult::ProtocolError) continue;
        std::string why;
        auto answer = ReadVersionAnswer(finished.request->text(), why);
        if (!answer) {
          Log::Warning(std::string(launch_texts::kRefusedAnswer) + finished.request->url() + ": " + why);
          continue;
        }
        version = std::move(answer->version);
        versionInside = false;
        httpUrl = finished.baseUrl;
        server = std::move(answer->server);
        LogAnalytics("LoadVersion:Success:" + appVersion + ":" + HostLabel(finished.baseUrl));
        accepted = true;
      }
      if (accepted || requests.empty()) break;
      if (GetCurrentTime() - start <= timeout) {
        co_await NextFrame{};
        continue;
      }
      Log::Warning(launch_texts::kVersionTimeout);
      LogAnalytics("LoadVersion:DownLoadFail:" + appVersion);
      break;
    }
    requests.clear();
    if (release || accepted) co_return;
    co_await loading->ShowRetry();
    start = GetCurrentTime();
    requests = SendVersionRequest();
    co_await NextFrame{};
  }
}

Routine Main::DownloadManifestFile() {
  manifestLineAry.clear();
  const std::string name = ManifestName(version);
  if (versionInside) {
    auto data = std::make_shared<StreamingAssetsData>(name);
    if (!version.empty()) co_await data->Get();
    if (!HW_TRACE_IF(!data->text, "Main.DownloadManifestFile", std::string(launch_texts::kPackageHasNo) + name))
      manifestLineAry = CutAtLineFeeds(*data->text);
    co_return;
  }
  co_await Download(*httpUrl + "/" + name, ResManager::GetPersistentPath(name), "获取资源信息失败\n请检查网络状态后重试",
                    ResLoadedHandler::From([this](ObjectPtr request) {
                      manifestLineAry = CutAtLineFeeds(std::static_pointer_cast<WebRequest>(request)->text());
                    }));
}

Routine Main::DownloadHashListFile() {
  hashListText.reset();
  const std::string name = HashListNameFor(ManifestName(version));
  if (versionInside) {
    auto data = std::make_shared<StreamingAssetsData>(name);
    co_await data->Get();
    hashListText = std::move(data->text);
    co_return;
  }
  // The queue's handler sees no status, and a missing list must be told from a failing server:
  // the list is fetched directly, with the queue's attempts and time-out.
  const std::string url = *httpUrl + "/" + name;
  for (;;) {
    for (int attempt = 0; attempt < ResManager::maxRetryNum; ++attempt) {
      auto request = Engine::Current().http().Get(url);
      request->timeout = 15;
      request->SendWebRequest();
      co_await Until{[request] { return request->isDone(); }};
      if (request->result() == WebRequestResult::Success) {
        hashListText = request->text();
        co_return;
      }
      if (request->responseCode() == 404) co_return;
    }
    co_await loading->ShowRetry();
  }
}

Routine Main::Download(std::string url, std::string file, std::string retryMsg, ResLoadedHandler handler) {
  // The retry screen shows the loading screen's own error text; retryMsg is not displayed.
  (void)retryMsg;
  struct Completion {
    bool isDone = false;
    ObjectPtr data;
  };
  auto completion = std::make_shared<Completion>();
  auto temporary = ResLoadedHandler::From([completion](ObjectPtr data) {
    completion->data = std::move(data);
    completion->isDone = true;
  });
  ResManager::Download(url, file, temporary, -1);
  for (;;) {
    co_await Until{[completion] { return completion->isDone; }};
    if (completion->data) {
      if (handler) handler(completion->data);
      co_return;
    }
    co_await loading->ShowRetry();
    completion->isDone = false;
    ResManager::Download(url, file, temporary, -1);
  }
}

void Main::OnConsentInfoUpdated(const std::optional<AdError>& error) {
  auto& ads = *Engine::Current().services.ads;
  Log::Info(std::string(launch_texts::kConsentInfoUpdated) + (ads.IsConsentFormAvailable() ? "True" : "False"));
  if (error) {
    Log::Error(error->message);
    return;
  }
  if (ads.IsConsentFormAvailable()) LoadConsentForm();
}

void Main::LoadConsentForm() {
  Ref<Main> self = this;
  Engine::Current().services.ads->LoadConsentForm(
      [self](std::shared_ptr<ConsentForm> form, const std::optional<AdError>& error) {
        if (self) self->OnLoadConsentForm(std::move(form), error);
      });
}

void Main::OnLoadConsentForm(std::shared_ptr<ConsentForm> form, const std::optional<AdError>& error) {
  if (error) {
    Log::Error(error->message);
    return;
  }
  _consentForm = std::move(form);
  if (Engine::Current().services.ads->GetConsentStatus() == ConsentStatus::Required) {
    Ref<Main> self = this;
    _consentForm->Show([self](const std::optional<AdError>& dismissError) {
      if (self) self->OnShowForm(dismissError);
    });
  }
}

void Main::OnShowForm(const std::optional<AdError>& error) {
  if (error) {
    Log::Error(error->message);
    return;
  }
  LoadConsentForm();
}

void Main::Reset() {
  zone.reset();
  lang_country.reset();
  platform = EnumPLATFORM::editor;
  onScriptStep = nullptr;
  allowUnverifiedContent = false;
}

}  // namespace hatchway

#include "launch/main.h"

#include <algorithm>

#include "ads/ad_managers.h"
#include "launch/builtin_game_code.h"
#include "launch/loading.h"
#include "launch/main_define.h"
#include "launch/server_list.h"
#include "launch/wrap_launch.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/net/file_url.h"
#include "platform/net/http_client.h"
#include "platform/engine/ref.h"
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
#include "services/coroutine_manager.h"
#include "services/time_manager.h"

namespace hatchway {

namespace {

void KeepAcrossScenes(const char* name) {
  if (auto* obj = SceneObject::Find(name)) SceneObject::DontDestroyOnLoad(obj);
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
  }
}

void Main::Initialize() {
  auto& bindings = ScriptRuntimeManager::hostBindings;
  if (std::find(bindings.begin(), bindings.end(), &WrapLaunch) == bindings.end()) bindings.push_back(&WrapLaunch);
  auto& scenes = Engine::Current().scenes;
  if (scenes.activeSceneName() != startSceneName) scenes.LoadScene(startSceneName);
}

void Main::Start() {
  auto& engine = Engine::Current();
  Log::Info("------start------");
  const auto now = engine.clock.LocalNow();
  engine.random.InitState(now.millisecond + now.tm.tm_sec * 1000 + now.tm.tm_min * 100000 +
                          now.tm.tm_hour * 10000000);
  Init();
  TimeManager::Init();
  if (auto& analytics = engine.services.analytics) analytics->LogEvent(std::string("EnterProgress:") + "Loading");
  auto* screen = SceneObject::Find("Loading");
  loading = screen ? screen->GetComponent<Loading>() : nullptr;
  if (!loading) Log::Error("跟踪Main.Start no loading screen: no object \"Loading\" with a Loading component");
  StartCoroutine(Run());
}

void Main::Init() {
  auto& engine = Engine::Current();
  engine.app.targetFrameRate = 60;
  engine.app.sleepTimeout = SleepTimeout::NeverSleep;

  auto* bgm = SceneObject::Find("BgmAudioSource");
  bgm->GetComponent<AudioSource>()->volume = engine.prefs().GetInt("SETTING_BGMUSIC", 1) == 1 ? 1.0f : 0.0f;
  SceneObject::DontDestroyOnLoad(bgm);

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
      Log::Info(std::string("CheckAndFixDependenciesAsync ") + ToString(status));
      if (status == DependencyStatus::Available) {
        appServices->DefaultInstance();
      } else {
        Log::Error(std::string("Could not resolve all app services dependencies: ") + ToString(status));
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
    RunDll();
  } else {
    Log::Error("Main.Run: a content server is listed, but this build has no version check yet; the boot stops here");
    co_return;
  }
  SceneObject::Destroy(this);
}

void Main::RunDll() {
  auto dot = startupFunc.rfind('.');
  auto type = startupFunc.substr(0, dot);
  auto method = startupFunc.substr(dot + 1);
  if (auto* fn = BuiltinGameCode::Find(type, method)) {
    (*fn)();
  } else {
    Log::Error("跟踪Main.RunDll no built-in " + startupFunc);
  }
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

void Main::OnConsentInfoUpdated(const std::optional<AdError>& error) {
  auto& ads = *Engine::Current().services.ads;
  Log::Info(std::string("OnConsentInfoUpdated ") + (ads.IsConsentFormAvailable() ? "True" : "False"));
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
}

}  // namespace hatchway

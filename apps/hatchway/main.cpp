// The desktop player: the loading scene and the boot of a game against its data folders.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "builtin_game.h"
#include "launch/content_reload.h"
#include "launch/launch_components.h"
#include "launch/main.h"
#include "launch/screen_watch.h"
#include "launch/wrap_launch.h"
#include "platform/core/log.h"
#include "platform/core/stop_request.h"
#include "platform/engine/engine.h"
#include "platform/java/desktop_java.h"
#include "platform/java/jni_java.h"
#include "platform/net/http_client.h"
#include "platform/script/call_budget.h"
#include "platform/services/desktop_services.h"
#include "platform/services/events_log.h"
#include "platform/services/test_ad_network.h"
#include "platform/services/test_ad_network_config.h"
#include "platform/services/test_store.h"
#include "platform/storage/folder_lock.h"
#include "platform/storage/prefs.h"
#include "platform/ui/pointer_script.h"
#include "script/script_runtime_manager.h"
#include "services/common_util.h"
#include "services/coroutine_manager.h"
#include "services/time_manager.h"
#include "player_options.h"
#include "screen_output.h"

namespace {

std::shared_ptr<hatchway::JavaBridge> MakeJava(const hatchway::PlayerOptions& options,
                                               const std::shared_ptr<hatchway::EventsLog>& events) {
  using namespace hatchway;
  if (options.java == "desktop") return std::make_shared<DesktopJava>("/etc", LoggedVibrator(events));
  JniVmOptions vm;
  for (std::size_t at = 0; at <= options.classPath.size();) {
    const std::size_t end = std::min(options.classPath.find(':', at), options.classPath.size());
    if (end > at) vm.classPath.push_back(options.classPath.substr(at, end - at));
    at = end + 1;
  }
  try {
    return std::make_shared<JniJava>(JniVm::Start(vm));
  } catch (const JavaException& e) {
    throw std::runtime_error(std::string("--java jvm: ") + e.what() +
                             " (install default-jdk-headless or set JAVA_HOME)");
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace hatchway;
  // Past a file-size limit a write then fails with EFBIG, which every writer handles, instead of
  // the signal ending the run with nothing said and temporary files left.
  std::signal(SIGXFSZ, SIG_IGN);
  // From the start: the loading scene and the boot already run game code.
  RequestStopOnSignals();
  const auto processStart = std::chrono::steady_clock::now();
  int exitCode = 0;
  auto options = ParsePlayerOptions(argc, argv, exitCode);
  if (!options) return exitCode;
  if (options->luaDefinitions) {
    AddLaunchBindings();
    std::cout << ScriptRuntimeManager::LuaDefinitions();
    return std::cout.flush() ? 0 : 1;
  }

  SetCallBudget(options->callBudget);
  std::error_code ec;
  std::filesystem::create_directories(options->persistent, ec);
  if (ec) {
    std::cerr << "hatchway: cannot create the persistent data folder " << options->persistent << ": " << ec.message()
              << "\n";
    return 1;
  }
  // Two players on one folder would each read, change and write back the same counters.
  std::optional<FolderLock> folderLock;
  try {
    folderLock.emplace(options->persistent);
  } catch (const FolderInUse& e) {
    std::cerr << "hatchway: the persistent data folder " << options->persistent.string()
              << " is in use by another player (process " << e.holder << "): one player at a time\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "hatchway: " << e.what() << "\n";
    return 1;
  }

  std::shared_ptr<Prefs> prefs;
  std::shared_ptr<EventsLog> events;
  try {
    const auto input = options->input.empty() ? PointerScript{} : PointerScript::Load(options->input);
    EngineOptions eo;
    eo.virtualClock = false;
    eo.app = options->ToApplication();
    eo.screen = options->screen;
    eo.http = std::make_shared<HttpClient>();
    prefs = std::make_shared<Prefs>(options->persistent / kPrefsFileName);
    eo.prefs = prefs;
    events = std::make_shared<EventsLog>(options->persistent / kEventsLogFileName);
    eo.java = MakeJava(*options, events);
    eo.services = MakeDesktopServices(events);
    eo.services.ads = std::make_shared<TestAdNetwork>(
        options->ads.empty() ? TestAdNetworkConfig{} : TestAdNetworkConfig::Load(options->ads), events);
    eo.services.purchasing = std::make_shared<TestStore>(
        options->store.empty() ? TestStoreConfig{} : TestStoreConfig::Load(options->store), events);
    Engine engine(std::move(eo));
    if (options->reload && CommonUtil::IsReleaseApk()) {
      std::cerr << "hatchway: --reload is for development builds only; this is a release build (--platform android "
                   "with a package identifier whose last part does not start with v_)\n";
      return 1;
    }

    for (std::size_t i = 0; i < options->timeServers.size() && i < TimeManager::hostAry.size(); ++i) {
      TimeManager::hostAry[i] = options->timeServers[i];
    }
    if (options->timePort) TimeManager::port = *options->timePort;
    Main::allowUnverifiedContent = options->allowUnverifiedContent;
    PointerScript::Play(engine, input);

    bool scriptStepReached = false;
    std::shared_ptr<ScreenWatch> watch;
    bool reloading = false;
    Main::onScriptStep = [&](const Main& main) {
      scriptStepReached = true;
      // What the loading screen shows now, before the game can take it down in this same frame.
      if (watch) watch->Poll();
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - processStart;
      if (!main.httpUrl) {
        std::printf("hatchway: the boot reached the script step after %.3f s: no content server listed, the built-in "
                    "game\n",
                    took.count());
      } else {
        std::printf(
            "hatchway: the boot reached the script step after %.3f s: content version %s%s from %s (server %s)\n",
            took.count(), main.version.c_str(), main.versionInside ? " (packaged)" : "", main.httpUrl->c_str(),
            main.server.c_str());
      }
      std::fflush(stdout);
      // A boot whose game code did not start reaches this again after the retry tap.
      if (!options->reload || reloading) return;
      reloading = true;
      if (!main.httpUrl) {
        Log::Warning("hatchway: --reload: no content server listed, nothing to reload");
        return;
      }
      CoroutineManager::AddCoroutine(ContentReload::Watch(
          {*main.httpUrl, main.version, main.streamingAssetsFileList.value_or(std::vector<std::string>{})},
          Main::StartupFunction()));
    };

    ScreenOutput output(engine, options->output);
    RegisterLaunchComponents();
    RegisterBuiltinGame();
    if (!engine.scenes.LoadScene("LoadingScene")) return 1;
    if (options->logScreen || options->tapRetry) {
      watch = std::make_shared<ScreenWatch>(ScreenWatch::Options{options->logScreen, options->tapRetry});
      engine.AddFrameHook([watch](float) { watch->Poll(); });
    }
    Main::Initialize();

    // Also read inside long calls into game code: a run that loops in game code still ends.
    if (options->seconds) {
      RequestStopAt(std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(*options->seconds)));
    }
    engine.RunRealtime([&] {
      if (StopRequested() || (options->untilScript && scriptStepReached) || !output.AfterFrame()) return true;
      return options->frames && Time::frameCount >= *options->frames;
    });
    // What runs from here on (the last picture, what the scene's end calls) runs as usual.
    ClearStopRequest();
    output.Finish();
  } catch (const std::exception& e) {
    Log::Error(std::string("hatchway: ") + e.what());
    return 1;
  }
  // The game went on without them, but what they held is lost: the run did not do as asked.
  const std::size_t lost = prefs->failedWrites() + events->failedWrites();
  if (lost > 0) {
    Log::Error("hatchway: " + std::to_string(lost) + " preference and events-log writes failed during the run");
    return kExitLostWrites;
  }
  return 0;
}

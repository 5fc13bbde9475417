// The start sequence and the boot routine on the path without a content server.
#include "boot_fixture.h"
#include "platform/engine/scene_object.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/test_ad_network.h"
#include "platform/ui/audio_source.h"

namespace hatchway::test {
namespace {

using BootTest = BootFixture;

// Boots the launcher from "LoadingScene" and checks what Main leaves behind. Most tests write
// "http.dat", call Start for an engine, load the scene and step frames, then read the outcome from
// gameStarts, the captured log and the recorded events. The server list picks the path: with none
// listed the boot starts the game and destroys Main, while a listed server keeps Main alive long
// enough to be examined. Files, settings and clock values have to be in place before Start. The
// table tests call TearDown and SetUp themselves, so each row gets a fresh fixture.
Main* FindMain() {
  auto* launcher = SceneObject::Find("Launcher");
  return launcher ? launcher->GetComponent<Main>() : nullptr;
}

TEST_F(BootTest, WithoutServerStartsBuiltInGameOnceDestroysMainAndKeepsScheduler) {
  WritePackageFile("http.dat", "servers\n");
  auto& e = Start();
  ASSERT_TRUE(e.scenes.LoadScene("LoadingScene"));
  // The loading scene already runs, so this call must not load it again; a second boot would show
  // in gameStarts.
  Main::Initialize();
  // The Ref turns false once Main is destroyed, which the wait below relies on; the raw pointer
  // from FindMain could not tell.
  Ref<Main> main = FindMain();
  ASSERT_TRUE(main);

  ASSERT_TRUE(StepUntil([&] { return !main; }));
  EXPECT_EQ(gameStarts, 1);
  EXPECT_EQ(Main::platform, EnumPLATFORM::android);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "------start------"));

  // The scheduler and its object live on, and routines on it keep running.
  auto* launcher = SceneObject::Find("Launcher");
  ASSERT_NE(launcher, nullptr);
  ASSERT_NE(launcher->GetComponent<CoroutineManager>(), nullptr);
  int ticks = 0;
  // The counter is passed as a parameter because the coroutine frame keeps the reference. A
  // capture would live in the lambda object, a temporary that is gone after this statement while
  // the routine runs on.
  CoroutineManager::AddCoroutine([](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await NextFrame{};
    }
  }(ticks));
  for (int i = 0; i < 5; ++i) e.Step(1.0f / 60);
  EXPECT_GE(ticks, 5);
  EXPECT_EQ(gameStarts, 1);

  // What Main marked to survive scene loads survives one.
  e.scenes.AddScene("Next", nlohmann::json::parse(R"({"objects": []})"), "test");
  ASSERT_TRUE(e.scenes.LoadScene("Next"));
  // So does the loading screen, which only the game code clears.
  for (const char* name : {"Launcher", "BgmAudioSource", kAnalyticsObjectName, kAttributionObjectName, "LoadingCanvas",
                           "Loading", "LoadingCamera"}) {
    EXPECT_NE(SceneObject::Find(name), nullptr) << name;
  }

  auto events = Events();
  // The events are lines of JSON searched as plain text, so both fragments have to stand in the
  // same line, written without blanks around the colon.
  bool entered = std::any_of(events.begin(), events.end(), [](const std::string& l) {
    return l.find(R"("kind":"analytics")") != std::string::npos &&
           l.find(R"("id":"EnterProgress:Loading")") != std::string::npos;
  });
  EXPECT_TRUE(entered);
}

TEST_F(BootTest, StartSequenceCallsTheServicesInOrderThenTheClockThenTheEvent) {
  // A listed server keeps Main alive past its first frame; without one the boot may end in it.
  WritePackageFile("http.dat", "http://127.0.0.1:9/cdn\n");
  auto& e = Start();
  // Set before the first frame, in which the start sequence initializes it. It reports into the
  // shared event record, so its call takes its place in the order compared below.
  e.services.ads = std::make_shared<TestAdNetwork>(TestAdNetworkConfig{}, events);
  ASSERT_TRUE(e.scenes.LoadScene("LoadingScene"));
  e.Step(0);
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines().front().text, "------start------");
  // The loading screen, found through the object "Loading", has started beside it.
  ASSERT_NE(FindMain()->loading, nullptr);
  EXPECT_EQ(FindMain()->loading, SceneObject::Find("Loading")->GetComponent<Loading>());
  EXPECT_TRUE(FindMain()->loading->started());

  // kind:id of each event; the app-services completion comes from a background task, at any time.
  std::vector<std::string> calls;
  for (const auto& line : Events()) {
    auto event = nlohmann::json::parse(line);
    // The name comes from "id", else from "step", else it is empty: kind "analytics" with id
    // "EnterProgress:Loading" gives "analytics:EnterProgress:Loading".
    std::string call = event["kind"].get<std::string>() + ":" + event.value("id", event.value("step", ""));
    if (call != "appServices:defaultInstance") calls.push_back(call);
  }
  const std::vector<std::string> expected = {"analytics:init",    "adNetwork:initialize",
                                             "social:init",       "appServices:check",
                                             "analytics:ServerTimes:Connect", "analytics:EnterProgress:Loading"};
  // Guards the next line, whose range would run past the end of a shorter list. Only the first six
  // calls are compared, so later ones may follow.
  ASSERT_GE(calls.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + expected.size()), expected);
}

TEST_F(BootTest, SceneDataFromContentThatCarriesTheBootOrItsScreenIsRefusedNamingIt) {
  WritePackageFile("http.dat", "http://127.0.0.1:9/cdn\n");
  auto& e = Start();
  ASSERT_TRUE(e.scenes.LoadScene("LoadingScene"));
  e.Step(0);
  Ref<Main> main = FindMain();
  for (const char* type : {"Main", "Loading"}) {
    SCOPED_TRACE(type);
    // Without this the error logged for "Main" would still be there while "Loading" is checked.
    log.Clear();
    const std::string scene = std::string(R"({"objects": [{"name": "Game", "components": [{"type": ")") + type + R"("}]}]})";
    e.scenes.AddScene("Game", nlohmann::json::parse(scene), "game.unity");
    EXPECT_FALSE(e.scenes.LoadScene("Game"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("game.unity: objects[0](Game).components[0]: the component type \"") +
                                                  type + "\" is placed by the system itself"))
        << testing::PrintToString(log.Texts(LogLevel::Error));
    EXPECT_EQ(SceneObject::Find("Game"), nullptr);
    // The refused load leaves the running scene alone: the same Main is found, not a second one.
    EXPECT_EQ(main.get(), FindMain()) << "the boot goes on, once";
  }
}

TEST_F(BootTest, MissingServerListBootsLikeAnEmptyOne) {
  // No "http.dat" is written at all here, unlike the first test, where the file holds only its
  // header line.
  Start();
  ASSERT_TRUE(engine->scenes.LoadScene("LoadingScene"));
  Ref<Main> main = FindMain();
  ASSERT_TRUE(StepUntil([&] { return !main; }));
  EXPECT_EQ(gameStarts, 1);
}

TEST_F(BootTest, InitializeLoadsTheLoadingSceneOnlyWhenAnotherRuns) {
  auto& e = Start();
  e.scenes.AddScene("Title", nlohmann::json::parse(R"({"objects": [{"name": "TitleOnly"}]})"), "test");
  ASSERT_TRUE(e.scenes.LoadScene("Title"));
  Main::Initialize();
  EXPECT_EQ(e.scenes.activeSceneName(), "LoadingScene");
  EXPECT_EQ(SceneObject::Find("TitleOnly"), nullptr);

  Ref<SceneObject> bgm = SceneObject::Find("BgmAudioSource");
  Main::Initialize();
  // Comparing the object itself, not just its name, tells a scene left running from one loaded
  // anew.
  EXPECT_EQ(bgm.get(), SceneObject::Find("BgmAudioSource")) << "no second load of the running loading scene";
}

TEST_F(BootTest, SeedIsTheLocalTimeOfDayWrittenAsDigits) {
  struct Case {
    int h, m, s, ms;
    std::int32_t seed;
  };
  // Hour, minute, second and three digits of milliseconds are read as one number: 12:34:56.789
  // gives 123456789, and 00:00:01.005 gives 1005 as leading zeros vanish. The largest value,
  // 235959999, still fits 32 bits.
  for (const Case& c : {Case{0, 0, 0, 0, 0}, Case{12, 34, 56, 789, 123456789}, Case{23, 59, 59, 999, 235959999},
                        Case{0, 0, 1, 5, 1005}}) {
    SCOPED_TRACE(c.seed);
    std::tm t = Noon();
    t.tm_hour = c.h;
    t.tm_min = c.m;
    t.tm_sec = c.s;
    millis = std::chrono::milliseconds(c.ms);
    Start(t);
    ASSERT_TRUE(engine->scenes.LoadScene("LoadingScene"));
    engine->Step(0);  // the start sequence runs in the first frame, before the clock moves
    EXPECT_EQ(engine->random.seed(), c.seed);
    TearDown();
    SetUp();
  }
}

TEST_F(BootTest, BackgroundMusicVolumeFollowsTheSetting) {
  struct Case {
    std::optional<int> setting;
    float volume;
  };
  // Only 1 or an absent setting gives full volume; any other value tried here, 2 as well as 0, is
  // silent.
  for (const Case& c : {Case{std::nullopt, 1.0f}, Case{1, 1.0f}, Case{0, 0.0f}, Case{2, 0.0f}}) {
    SCOPED_TRACE(c.setting ? std::to_string(*c.setting) : "absent");
    // Written through a temporary that is gone before Start, so the engine finds the value already
    // in the file. An absent setting writes nothing.
    if (c.setting) Prefs(tmp / "persistent" / kPrefsFileName).SetInt("SETTING_BGMUSIC", *c.setting);
    Start();
    ASSERT_TRUE(engine->scenes.LoadScene("LoadingScene"));
    engine->Step(0);
    EXPECT_EQ(SceneObject::Find("BgmAudioSource")->GetComponent<AudioSource>()->volume, c.volume);
    EXPECT_EQ(engine->app.targetFrameRate, 60);
    EXPECT_EQ(engine->app.sleepTimeout, SleepTimeout::NeverSleep);
    TearDown();
    // Removes the stored setting, so that no row begins with the value of the one before.
    std::filesystem::remove_all(tmp / "persistent");
    SetUp();
  }
}

}  // namespace
}  // namespace hatchway::test

// The loading screen through the demo's own scene data, on the virtual clock; bundles come from
// a loopback server.
#include "launch/loading.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "loading_fixture.h"
#include "platform/engine/rect_transform.h"
#include "platform/ui/audio_listener.h"
#include "platform/ui/button.h"

namespace hatchway::test {
namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Answer = LoopbackHttpServer::Answer;

// Drives the loading screen frame by frame through its texts, tweens, downloads, retry screen and
// removal. Start returns the screen after its first frame, Load before it. Tweens follow the
// virtual clock, so Step is enough for them, while downloads run in real time and need StepUntil.
// An opening tween takes the percentage to 15, and Run takes it on to the end while the bundles
// arrive, turning to the retry screen when a fetch fails. The list of objects to clear and the
// bundle catalogue are static, so the fixture resets them after each test.
TEST_F(LoadingScreenTest, TheLanguageComesFromLangOrElseTheDevice) {
  struct Case {
    const char* locale;
    std::optional<std::string> stored;
    const char* lang;
    const char* title;
    const char* tip;
    const char* langCountry;
  };
  const Case cases[] = {
      {"pt_BR.UTF-8", {}, "pt_", "Carregando", "Fone de ouvido recomendado", "pt_br"},
      {"zh_CN.UTF-8", {}, "zh_cn", "加载中", "推荐使用耳机", "zh_cn"},
      {"zh_TW.UTF-8", {}, "zh_xx", "加載中", "推薦使用耳機", "zh_xx"},
      {"ja_JP.UTF-8", {}, "en_", "Loading", "Headphone Recommended", "ja_jp"},
      // What "LANG" holds chooses; the device code is kept whatever it holds.
      {"de_DE.UTF-8", "fil_ph", "fil_", "Naglo-load", "Inirerekomenda ang Headphone", "de_de"},
      {"de_DE.UTF-8", "en", "en_", "Loading", "Headphone Recommended", "de_de"},
      {"de_DE.UTF-8", "ZH_CN", "en_", "Loading", "Headphone Recommended", "de_de"},  // the match is case-sensitive
  };
  for (const auto& c : cases) {
    // Each Start builds a new engine on a new prefs file, so a "LANG" stored by one row cannot
    // reach the next.
    auto& screen = Start(c.locale, c.stored);
    EXPECT_EQ(screen.lang, c.lang) << c.locale;
    EXPECT_EQ(Main::lang_country, c.langCountry) << c.locale;
    EXPECT_EQ(Shown("Text"), c.title) << c.locale;
    EXPECT_EQ(Shown("TextTips"), c.tip) << c.locale;
    EXPECT_EQ(Shown("TextError"), "-") << c.locale;
    // The table has three texts, 0 to 2; an index past them gives this placeholder instead of a
    // text.
    EXPECT_EQ(screen.GetStr(3), "lang=3");
    // Read from the component because the error text is hidden here and Shown would return "-".
    EXPECT_EQ(screen.GetStr(2), screen.textError->text);
  }
}

TEST_F(LoadingScreenTest, EveryTextOfTheLanguageTable) {
  // Written out here as bytes where a gap is a no-break space (C2 A0).
  const std::vector<std::pair<std::string, std::array<std::string, 3>>> expected = {
      {"en_", {"Loading", "Headphone Recommended",
               "Failed to obtain the latest version\nPlease check your network status and try again"}},
      {"pt_", {"Carregando", "Fone de ouvido recomendado",
               "Falha ao obter a versão mais recente\nVerifique o status da sua rede e tente novamente"}},
      {"es_", {"Cargando", "Se recomienda jugar con auriculares",
               "No se pudo obtener la última versión\nComprueba el estado de tu red e inténtalo de nuevo"}},
      {"de_", {"Wird geladen", "Kopfhörer Empfohlen",
               "Fehler beim Abrufen der neuesten Version\nBitte überprüfen Sie das Netzwerk und versuchen Sie es "
               "erneut"}},
      {"zh_cn", {"加载中", "推荐使用耳机", "获取最新版本失败\n请检查您的网络状态然后重试"}},
      {"zh_xx", {"加載中", "推薦使用耳機", "獲取最新版本失敗\n請檢查網路狀態然后重試"}},
      {"id_", {"Pemuatan", "Headphone\xC2\xA0" "Direkomendasikan",
               "Gagal\xC2\xA0memperoleh\xC2\xA0versi\xC2\xA0terbaru\nHarap\xC2\xA0periksa\xC2\xA0status\xC2\xA0"
               "jaringan Anda\xC2\xA0" "dan\xC2\xA0" "coba\xC2\xA0lagi"}},
      {"ru_", {"Загрузка", "Рекомендуются наушники",
               "Не удалось получить последнюю версию\nПожалуйста, проверьте статус своей сети и попробуйте еще раз"}},
      {"it_", {"Caricamento", "Cuffie consigliate",
               "Impossibile ottenere l'ultima versione\nVerifica\xC2\xA0lo\xC2\xA0stato\xC2\xA0" "della\xC2\xA0rete"
               "\xC2\xA0" "e\xC2\xA0riprova"}},
      {"fr_", {"Chargement", "Casque recommandé",
               "Impossible d'obtenir la dernière version\nVeuillez vérifier l'état de votre réseau et réessayer"}},
      {"fil_", {"Naglo-load", "Inirerekomenda ang Headphone",
                "Nabigong makuha ang pinakabagong bersyon\nMangyaring\xC2\xA0tingnan\xC2\xA0" "ang\xC2\xA0katayuan"
                "\xC2\xA0ng\xC2\xA0iyong\xC2\xA0network\xC2\xA0" "at\xC2\xA0subukan\xC2\xA0muli"}},
      {"ms_", {"Memuatkan", "Fon Kepala\xC2\xA0" "Disyorkan",
               "Gagal\xC2\xA0mendapatkan\xC2\xA0versi\xC2\xA0terkini\nSila\xC2\xA0semak\xC2\xA0status\xC2\xA0"
               "rangkaian\xC2\xA0" "anda\xC2\xA0" "dan\xC2\xA0" "cuba\xC2\xA0sekali lagi"}},
  };
  // The table is filled on construction, so no engine or scene is needed.
  const Loading loading;
  // Fatal on a mismatch, because the loop below indexes both lists by the same number.
  ASSERT_EQ(loading.langDict.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(loading.langDict[i].first, expected[i].first);
    for (std::size_t t = 0; t < 3; ++t)
      EXPECT_EQ(loading.langDict[i].second[t], expected[i].second[t]) << expected[i].first << " text " << t;
  }
}

TEST_F(LoadingScreenTest, PercentIsTheWholeNumberBelow) {
  auto& screen = Start();
  const float before = screen.percent;
  // The fraction is cut off, not rounded: 0.999 shows as "99%", and "100%" appears only at 1.
  for (auto [value, shown] : std::vector<std::pair<float, const char*>>{
           {0.0f, "0%"}, {0.15f, "15%"}, {0.999f, "99%"}, {1.0f, "100%"}, {0.5f, "50%"}}) {
    screen.UpdatePercent(value);
    EXPECT_EQ(Shown("TextPercent"), shown) << value;
  }
  EXPECT_EQ(screen.percent, before);  // showing a value does not change the one the tweens drive
}

TEST_F(LoadingScreenTest, TheBackgroundCoversTheScreen) {
  nlohmann::json scene = LoadingScreenData();
  Start();
  auto* gg = SceneObject::Find("LoadingCanvas/Loading/Gg")->transform();
  EXPECT_EQ(gg->localScale, (Vector3{1, 1, 1}));  // 1080 x 1920 on the default screen
  // The first engine is gone before the second is built, and the pointer found in it must not be
  // used again.
  engine.reset();

  // A wider screen: the background grows until it covers the width.
  EngineOptions o;
  // Start and Load offer no screen size, so this engine is put together by hand.
  o.screen = {1440, 1920};
  o.app.dataPath = std::filesystem::path(HATCHWAY_SOURCE_DIR) / "demo" / "data";
  o.prefs = std::make_shared<Prefs>(tmp / "wide.sqlite");
  o.java = std::make_shared<DesktopJava>();
  engine = std::make_unique<Engine>(std::move(o));
  engine->scenes.AddScene("LoadingScreen", scene, "LoadingScene.json", SceneOrigin::BuiltIn);
  ASSERT_TRUE(engine->scenes.LoadScene("LoadingScreen"));
  engine->Step(kFrame);
  // Looked up anew, as this engine has its own objects.
  gg = SceneObject::Find("LoadingCanvas/Loading/Gg")->transform();
  EXPECT_FLOAT_EQ(gg->localScale.x, 1440.0f / 1080);
  // Both axes grow by 1440 / 1080, about 1.333, although only the width was short, so the
  // proportions stay as they were.
  EXPECT_FLOAT_EQ(gg->localScale.y, 1440.0f / 1080);
}

TEST_F(LoadingScreenTest, TheSpinnerTurnsClockwiseOnceASecondWithoutEnd) {
  Start();
  auto* circle = SceneObject::Find("LoadingCanvas/Loading/Circle")->transform();
  float elapsed = kFrame;  // the first frame ran with the start
  for (auto [until, degrees] : std::vector<std::pair<float, float>>{
           {0.25f, -90}, {0.5f, -180}, {0.75f, -270}, {1.0f, 0}, {10.25f, -90}}) {
    // The times are multiples of the 1/64 s frame: from the first frame to 0.25 s are exactly 15
    // more. The last row, 10.25 s, is ten whole turns and a quarter, so it expects the same
    // direction as the first.
    Step(until - elapsed);
    elapsed = until;
    // Where the node's x axis points: clockwise is towards negative angles.
    const Vector3 x = circle->localRotation * Vector3{1, 0, 0};
    const float rad = degrees * std::numbers::pi_v<float> / 180;
    // Comparing the direction of the axis avoids comparing angles, where -360 and 0 degrees would
    // be the same position.
    EXPECT_NEAR(x.x, std::cos(rad), 1e-4) << until;
    EXPECT_NEAR(x.y, std::sin(rad), 1e-4) << until;
  }
}

TEST_F(LoadingScreenTest, TheOpeningTweenClimbsToFifteenPercentOnTheInOutSineCurve) {
  auto& screen = Start();
  EXPECT_EQ(Shown("TextPercent"), "0%");
  // Half a cosine wave from 0 to 0.15 over two seconds: at 0.5 s it gives about 0.022, at 1 s
  // 0.075 and at 2 s the full 0.15.
  auto expected = [](float t) { return 0.15f * (1 - std::cos(std::numbers::pi_v<float> * t / 2)) / 2; };
  float elapsed = kFrame;
  for (float until : {0.5f, 1.0f, 1.5f, 2.0f}) {
    Step(until - elapsed);
    elapsed = until;
    EXPECT_NEAR(screen.percent, expected(until), 1e-5) << until;
    EXPECT_EQ(Shown("TextPercent"), std::to_string(static_cast<int>(std::floor(screen.percent * 100))) + "%");
  }
  EXPECT_EQ(Shown("TextPercent"), "15%");
  Step(1);
  // A second past its end the tween has left the value exactly where it stopped.
  EXPECT_EQ(screen.percent, 0.15f);
}

TEST_F(LoadingScreenTest, WithEveryBundlePresentRunTakesAboutTheClosingTween) {
  auto& screen = Start();
  // Written before the catalogue is prepared, and with the 300 bytes the catalogue states, so the
  // bundle counts as present.
  std::ofstream(tmp / "persistent" / "here.ab") << std::string(300, 'h');
  Catalogue({"here.ab"});
  ASSERT_TRUE(ResManager::resItemList.at(0)->abFileExists);
  Step(0.5f);  // partway through the opening tween
  auto run = Run(screen);
  // Measured on the virtual clock, so the bounds below do not depend on the speed of the machine.
  const double started = Time::time;
  while (!run.done() && Time::time - started < 5) engine->Step(kFrame);
  ASSERT_TRUE(run.done());
  // The closing tween passes 0.99 at about 1.12 s; the screen looks every 0.1 s.
  EXPECT_GE(Time::time - started, 1.1);
  // Passing 0.99 at 1.12 s and waiting at most 0.1 s for the next look ends Run by about 1.22 s.
  EXPECT_LE(Time::time - started, 1.25);
  ASSERT_FALSE(percents.empty());
  EXPECT_THAT(percents.back(), testing::AnyOf("99%", "100%"));
  EXPECT_GE(screen.percent, 0.99f);
  // A bundle that is already there is never requested from the server.
  EXPECT_EQ(server.Hits("/here.ab"), 0);
}

TEST_F(LoadingScreenTest, SlowDownloadsShowTheRealProgressButNeverBelowFifteen) {
  using namespace std::chrono_literals;
  auto& screen = Start();
  // Half the bundle soon, the other half long after the closing tween has ended.
  server.Set("/slow.ab", Answer{.body = std::string(300, 's'), .pieceSize = 150, .pause = 400ms});
  // The two pieces of 150 bytes out of 300 are what makes "50%" appear on the way.
  Catalogue({"slow.ab"});
  auto run = Run(screen);
  auto item = ResManager::resItemList.at(0);
  // The server pauses in real time, so stepping the virtual clock alone would not bring the second
  // half.
  ASSERT_TRUE(StepUntil([&] { return item->abFileExists; }));
  // The tween has long reached 1: Run ends at the next look, without waiting for it.
  for (int i = 0; i < 8 && !run.done(); ++i) engine->Step(kFrame);
  // Eight frames of 1/64 s are 0.125 s, enough to include one look at every 0.1 s.
  EXPECT_TRUE(run.done());
  // Shown while less than that has really arrived, as the display does not fall below what the
  // opening tween reached.
  EXPECT_THAT(percents, Contains("15%"));
  EXPECT_THAT(percents, Contains("50%"));
  // The first is what the opening tween showed, until Run's first look.
  EXPECT_EQ(percents.front(), "0%");
  // Starts at the second entry because the first is the "0%" checked above; stoi reads the digits
  // and stops at the percent sign.
  for (std::size_t i = 1; i < percents.size(); ++i) EXPECT_GE(std::stoi(percents[i]), 15) << percents[i];
}

TEST_F(LoadingScreenTest, AFailedFetchShowsTheRetryScreenAndATapFetchesAgainUntilRunEnds) {
  auto& screen = Start("fr_FR.UTF-8");
  server.Set("/a.ab", Answer{.status = 404});
  Catalogue({"a.ab"});
  auto run = Run(screen);
  ASSERT_TRUE(StepUntil([] { return RetryShown(); }));
  EXPECT_EQ(Shown("TextError"),
            "Impossible d'obtenir la dernière version\nVeuillez vérifier l'état de votre réseau et réessayer");
  EXPECT_EQ(Shown("Text"), "Chargement");
  EXPECT_NE(Shown("TextPercent"), "-");
  // The failure came before the closing tween reached its end, which it then no longer does.
  ASSERT_LT(screen.percent, 0.99f);
  const float stoppedAt = screen.percent;
  // Longer than the closing tween needs, so a tween that still ran would have moved the
  // percentage.
  Step(2);
  EXPECT_EQ(screen.percent, stoppedAt);
  EXPECT_TRUE(RetryShown());
  EXPECT_FALSE(run.done());

  // The good answer has to be in place before the tap, which starts the next fetch.
  server.Set("/a.ab", Answer{.body = std::string(300, 'a')});
  screen.button->Click();
  engine->Step(kFrame);
  EXPECT_FALSE(RetryShown());
  EXPECT_NE(Shown("TextTips"), "-");
  // The same Run goes on after the tap and finishes; it is not started a second time.
  ASSERT_TRUE(StepUntil([&] { return run.done(); }));
  EXPECT_TRUE(ResManager::resItemList.at(0)->abFileExists);
  EXPECT_GE(screen.percent, 0.99f);
  EXPECT_EQ(server.Hits("/a.ab"), 1);
  EXPECT_THAT(percents.back(), testing::AnyOf("99%", "100%"));
}

TEST_F(LoadingScreenTest, OpeningTheRetryScreenClearsAnEarlierTap) {
  auto& screen = Start();
  screen.isClickRetry = true;  // left over from an earlier retry screen
  auto retry = CoroutineManager::AddCoroutine(screen.ShowRetry());
  // No frame has run since the routine was added, so the flag was cleared at once and not at the
  // next step.
  EXPECT_FALSE(screen.isClickRetry);
  Step(1);
  EXPECT_TRUE(RetryShown());
  // A whole second without a tap does not end the wait.
  EXPECT_FALSE(retry.done());
  screen.button->Click();
  EXPECT_TRUE(screen.isClickRetry);
  // The tap only sets the flag; the routine sees it in the next frame, hides the retry screen and
  // ends.
  engine->Step(kFrame);
  EXPECT_TRUE(retry.done());
  EXPECT_FALSE(RetryShown());
}

// The boot can ask for the retry screen within the frame the screen was made in (every server
// refused at once), before the screen's start has found its children.
TEST_F(LoadingScreenTest, TheRetryScreenAskedForBeforeTheScreenStartedWaitsForTheStart) {
  auto& screen = Load();
  ASSERT_FALSE(screen.started());
  auto retry = screen.StartCoroutine(screen.ShowRetry());
  // This one frame both starts the screen and lets the waiting routine show the retry texts.
  engine->Step(kFrame);
  EXPECT_TRUE(screen.started());
  EXPECT_TRUE(RetryShown());
  screen.button->Click();
  engine->Step(kFrame);
  EXPECT_TRUE(retry.done());
  EXPECT_FALSE(RetryShown());
}

TEST_F(LoadingScreenTest, TheScreenSurvivesSceneLoadsUntilClearLoadingRemovesItOnce) {
  auto& screen = Start();
  Ref<SceneObject> canvas = SceneObject::Find("LoadingCanvas");
  Ref<SceneObject> camera = SceneObject::Find("LoadingCamera");
  ASSERT_TRUE(Loading::destroyObjectList);
  // The order counts: the canvas first, then its camera.
  EXPECT_THAT(*Loading::destroyObjectList, ElementsAre(canvas, camera));

  engine->scenes.AddScene("Game", nlohmann::json::parse(R"({"objects": [{"name": "Board"}]})"), "game.json");
  ASSERT_TRUE(engine->scenes.LoadScene("Game"));
  engine->Step(kFrame);
  EXPECT_TRUE(canvas);
  EXPECT_TRUE(camera);

  Loading::RemoveAudioListener();
  EXPECT_FALSE(canvas->GetComponent<AudioListener>()->enabled);
  // Makes sure tweens are running now, so that the count of 0 further down proves they were
  // stopped.
  EXPECT_GT(engine->tweens.Count(), 0u);

  Loading::ClearLoading();
  // The list is dropped at once although the objects live a little longer, which is why the
  // repeated calls below find nothing to do.
  EXPECT_FALSE(Loading::destroyObjectList);
  Loading::ClearLoading();  // nothing left to clear
  Loading::RemoveAudioListener();
  // Step rounds up to whole frames: 0.09 s runs six, 0.094 s in all, and the 0.02 s below adds two
  // for 0.125 s. The objects are therefore destroyed between those two times.
  Step(0.09f);
  EXPECT_TRUE(canvas);
  EXPECT_TRUE(camera);
  EXPECT_FALSE(canvas->activeSelf());  // no longer on the screen
  Step(0.02f);
  EXPECT_FALSE(canvas);
  EXPECT_FALSE(camera);
  EXPECT_EQ(engine->tweens.Count(), 0u);  // the spinner and the percent stopped with the screen
  EXPECT_NE(SceneObject::Find("Board"), nullptr);
  // The repeated ClearLoading and RemoveAudioListener calls after the screen was cleared count as
  // normal, not as errors.
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
  (void)screen;
}

TEST_F(LoadingScreenTest, ACanvasWithoutACameraOrAScreenWithoutAListenerIsAnErrorLineNotACrash) {
  nlohmann::json scene = LoadingScreenData();
  for (auto& o : scene["objects"]) {
    if (o["name"] != "LoadingCanvas") continue;
    // Replaces the whole component list of this one object; the camera object itself stays in the
    // scene, but the canvas no longer refers to it.
    o["components"] = nlohmann::json::array({{{"type", "Canvas"}}});  // no camera, no audio listener
  }
  Start("en_US.UTF-8", {}, scene);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "跟踪Loading.Start the canvas of the loading screen has no camera"));
  // The start goes on after the error line and still fills in the texts.
  EXPECT_EQ(Shown("Text"), "Loading");
  Ref<SceneObject> canvas = SceneObject::Find("LoadingCanvas");
  ASSERT_TRUE(Loading::destroyObjectList);
  // The missing camera keeps its place in the list as an empty Ref.
  EXPECT_THAT(*Loading::destroyObjectList, ElementsAre(canvas, Ref<SceneObject>()));

  Loading::RemoveAudioListener();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "跟踪Loading.RemoveAudioListener the loading screen has no audio listener"));
  Loading::ClearLoading();
  Step(0.2f);
  EXPECT_FALSE(canvas);
  // ClearLoading passes over the empty entry, so the camera that the canvas never named is left
  // alone.
  EXPECT_NE(SceneObject::Find("LoadingCamera"), nullptr);
}

}  // namespace
}  // namespace hatchway::test

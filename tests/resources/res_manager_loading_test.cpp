/*
 * Drives ResManager's Load, LoadAsync, LoadScene and LoadAbForGame against real zip bundles and a
 * loopback HTTP server. The fixture's Catalogue builds the bundles, serves them all, writes the
 * chosen ones to the persistent folder and hands the list to PrepareForAb; a test then loads
 * something and checks the object, the bundle's flags, the log or the server's hit count. The item
 * and download lists are static members of ResManager, so helpers reach them by index or URL
 * instead of keeping copies. Tests that wait for a download call Init after Catalogue, because
 * Init starts the queue's passes, and then step the engine until the result is no longer loading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bundle/prefab_asset.h"
#include "platform/bundle/text_asset.h"
#include "platform/core/log.h"
#include "platform/engine/scene_data.h"
#include "platform/net/web_request.h"
#include "platform/render/png_file.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_components.h"
#include "resources/res_manager.h"
#include "support/loopback_http_server.h"
#include "support/nested_scene.h"
#include "support/res_engine.h"
#include "support/step_until.h"
#include "support/zip_bundle.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Answer = LoopbackHttpServer::Answer;

// A null pointer and an object of another type both give "<null>", because the cast yields null
// for either. A failed load therefore shows up as a readable mismatch instead of a null
// dereference.
std::string TextOf(const ObjectPtr& obj) {
  auto text = std::dynamic_pointer_cast<TextAsset>(obj);
  return text ? text->text() : "<null>";
}

// Gives the first entry queued for the bundle's URL, or null when there is none. The pointer is
// not owned, and entries leave the list when they finish, so use it only while the download is
// pending.
DownloadItem* EntryOf(const ResItemPtr& item) {
  auto entries = ResManager::downloadItemList.ForUrl(item->abUrl);
  return entries.empty() ? nullptr : entries.front();
}

// A bundle of the catalogue: its name, the text assets it holds, size, level, dependencies.
struct Bundle {
  std::string file;
  test::BundleEntries assets;  // paths inside the resources tree
  int size = 0;                // 0: the bundle's own; else padded to it
  // LoadAbForGame leaves level 3 to be fetched on demand; the tests below have it fetch levels 0
  // and 2.
  int level = 0;
  // Comma-separated positions in the same catalogue, counted from 0: "0,2,1" names the first,
  // third and second bundle.
  std::string deps{};
};

class LoadingTest : public ::testing::Test {
 protected:
  // The name must be the same inside the zip and in the catalogue's asset list, so both are built
  // through this one call.
  static std::string Key(const std::string& asset) { return ResManager::GetABResourcesPath(asset); }

  // Serves every bundle and writes those named in onDisk to the persistent folder, then builds
  // the catalogue.
  void Catalogue(const std::vector<Bundle>& bundles, const std::vector<std::string>& onDisk) {
    // A flat list with five strings for each bundle, in this order: file, asset names joined by
    // commas, size in bytes, level, dependencies.
    std::vector<std::string> lines;
    for (const auto& b : bundles) {
      test::BundleEntries entries;
      std::string names;
      for (const auto& [path, content] : b.assets) {
        entries.emplace_back(Key(path), content);
        names += (names.empty() ? "" : ",") + Key(path);
      }
      const std::string bytes = test::ZipBytes(entries, static_cast<std::size_t>(b.size));
      // Served whether or not it is on disk, so a test can tell a load from disk from a download
      // by the server's hit count.
      server.Set("/" + b.file, Answer{.body = bytes});
      if (std::find(onDisk.begin(), onDisk.end(), b.file) != onDisk.end()) {
        // An output stream does not create folders, so a bundle name with a folder in it needs
        // them made first.
        fs::create_directories((res.persistent() / b.file).parent_path());
        std::ofstream(res.persistent() / b.file, std::ios::binary) << bytes;
      }
      // The size listed is that of the finished bytes, not b.size, so it agrees with the served
      // body even where b.size is 0.
      lines.insert(lines.end(), {b.file, names, std::to_string(bytes.size()), std::to_string(b.level), b.deps});
    }
    // A failed ASSERT in a helper returns from the helper only; the calling test carries on with
    // whatever list exists.
    ASSERT_TRUE(ResManager::PrepareForAb(server.Url(""), lines, {}));
  }
  // Items keep the order of the catalogue, so Item(2) is the third bundle passed in. An index past
  // the end throws.
  ResItemPtr Item(std::size_t i) { return ResManager::resItemList.at(i); }
  bool StepUntil(const std::function<bool()>& done) { return test::StepUntil(res.engine(), done, 0.016f); }

  // Members are destroyed in reverse order, so the server outlives the engine whose requests it
  // answers.
  LoopbackHttpServer server;
  test::ResEngine res;
  LogCapture log;
};

// No catalogue is prepared here, so paths are looked up in the resources folder alone. A path that
// is not there gives null rather than an exception.
TEST_F(LoadingTest, OutsideBundleModeAssetsComeFromTheBuiltInResources) {
  res.WriteResource("ui/readme.txt", "built in");
  res.WriteResource("ui/panel.prefab", R"({"objects":[{"name":"Panel"}]})");
  EXPECT_EQ(TextOf(ResManager::Load<TextAsset>("ui/readme.txt")), "built in");
  auto prefab = ResManager::Load<PrefabAsset>("ui/panel.prefab");
  ASSERT_NE(prefab, nullptr);
  EXPECT_EQ(prefab->data()["objects"][0]["name"], "Panel");
  EXPECT_EQ(ResManager::Load<TextAsset>("ui/missing.txt"), nullptr);
}

TEST_F(LoadingTest, LoadOpensTheDependenciesListedOnTheBundleItselfFirst) {
  res.WriteResource("loose.txt", "built in");
  // The chain is main.ab to dep.ab (position 0) to depdep.ab (position 1). Only the first link is
  // followed, which is why Item(0) ends up open and Item(1) does not.
  Catalogue({{"dep.ab", {{"dep.txt", "D"}}, 0, 0, "1"},
             {"depdep.ab", {{"depdep.txt", "DD"}}},
             {"main.ab", {{"main.txt", "M"}}, 0, 0, "0"}},
            {"dep.ab", "depdep.ab", "main.ab"});
  EXPECT_EQ(TextOf(ResManager::Load<TextAsset>("main.txt")), "M");
  EXPECT_NE(Item(0)->assetBundle, nullptr);
  EXPECT_EQ(Item(1)->assetBundle, nullptr);  // a dependency's own dependencies are not loaded
  EXPECT_EQ(ResManager::Load<TextAsset>("main-missing.txt"), nullptr);
  EXPECT_EQ(TextOf(ResManager::Load<TextAsset>("loose.txt")), "built in");  // in no bundle

  // Unloading with the objects makes an asset loaded from it empty; its dependency stays.
  auto text = ResManager::Load<TextAsset>("main.txt");
  ResManager::UnloadByAsset("main.txt", true);
  EXPECT_EQ(Item(2)->assetBundle, nullptr);
  EXPECT_TRUE(text->unloaded());
  EXPECT_NE(Item(0)->assetBundle, nullptr);
  ResManager::UnloadByAsset("main.txt", true);  // not loaded: nothing happens
  // The bundle file is still on disk, so the next load opens it again and gets a fresh object; the
  // emptied one held in text is not brought back.
  EXPECT_EQ(TextOf(ResManager::Load<TextAsset>("main.txt")), "M");
}

TEST_F(LoadingTest, ABundleThatCannotBeOpenedIsLoggedOnEveryTryAndItsDependenciesNever) {
  Catalogue({{"gone-dep.ab", {{"dep.txt", "D"}}}, {"gone.ab", {{"gone.txt", "G"}}, 0, 0, "0"}}, {});
  fs::create_directories(res.persistent());
  // The dependency exists but is unreadable, while gone.ab has no file at all. If the dependency
  // were opened first, its own failure would add lines to the log and break the count below.
  std::ofstream(res.persistent() / "gone-dep.ab") << "not a zip archive";
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(ResManager::Load<TextAsset>("gone.txt"), nullptr);
  }
  // The line of old, and the reason on one of its own.
  const std::string line = "assetBundle加载异常:" + Item(1)->abFile;
  const std::string why = "AssetBundle " + Item(1)->abFile + ": cannot open: No such file";
  const auto errors = log.Texts(LogLevel::Error);
  // Two tries with two lines each make 4. This has to be an ASSERT, since the loop reads errors[i
  // + 1].
  ASSERT_EQ(errors.size(), 4u) << testing::PrintToString(errors);
  for (std::size_t i = 0; i < 4; i += 2) {
    EXPECT_EQ(errors[i], line);
    // Only the beginning is compared, because what follows the reason is not part of what this
    // test fixes.
    EXPECT_TRUE(errors[i + 1].starts_with(why)) << errors[i + 1];
  }
}

TEST_F(LoadingTest, ADownloadedBundleThatCannotBeOpenedIsFetchedAgainOnceARun) {
  Catalogue({{"own.ab", {{"own.txt", "O"}}}}, {"own.ab"});
  ResManager::Init();
  ASSERT_TRUE(Item(0)->abFileExists);
  // Overwrites the file with as many bytes as the catalogue lists, so its size still fits and only
  // opening it can reveal the damage.
  const auto damage = [&] {
    std::string bytes(static_cast<std::size_t>(Item(0)->size), 'x');
    std::ofstream(Item(0)->abFile, std::ios::binary | std::ios::trunc) << bytes;
  };
  damage();
  EXPECT_EQ(ResManager::Load<TextAsset>("own.txt"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "AssetBundle " + Item(0)->abFile + ": cannot open: Not a zip archive"))
      << testing::PrintToString(log.Texts(LogLevel::Error));
  // The failed load clears the flag, and that is what makes the following LoadAsync download the
  // bundle instead of trying the damaged file again.
  EXPECT_FALSE(Item(0)->abFileExists);
  auto result = ResManager::LoadAsync<TextAsset>("own.txt", nullptr, -1);
  ASSERT_TRUE(StepUntil([&] { return !result->isLoading; }));
  EXPECT_EQ(TextOf(result->obj), "O");
  // The server had no hit before this, because the first copy was written straight to disk by
  // Catalogue.
  EXPECT_EQ(server.Hits("/own.ab"), 1);

  // Once: a bundle that cannot be opened after its new fetch stays as it is.
  ResManager::UnloadByAsset("own.txt", false);
  damage();
  EXPECT_EQ(ResManager::Load<TextAsset>("own.txt"), nullptr);
  // In contrast to the first failure the flag stays true, so a file that keeps failing does not
  // cause an endless chain of downloads.
  EXPECT_TRUE(Item(0)->abFileExists);
}

TEST_F(LoadingTest, ASceneNestedTooDeepIsRefusedWithAnErrorLineAndTheSceneStays) {
  Catalogue({{"scenes.ab", {{"scenes/Deep.unity", test::NestedScene(50000)}}}}, {"scenes.ab"});
  // A stand-by object shows whether the old scene was cleared: the refusal has to come before
  // anything in it is removed.
  res.engine().scene.Create("Current");
  ResManager::LoadScene("scenes/Deep.unity", nullptr);
  EXPECT_NE(res.engine().scene.Find("Current"), nullptr);
  EXPECT_EQ(res.engine().scene.Find("n"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "nested deeper than")) << testing::PrintToString(log.Texts(LogLevel::Error));
}

TEST_F(LoadingTest, AComponentThatTheSystemPlacesIsTakenFromBuiltInScenesOnly) {
  struct SystemPart : Component {};
  ComponentRegistry::RegisterPlacedBySystem<SystemPart>("SystemPart");
  // One text serves both halves of the test, so the source of the scene, bundle or built-in, is
  // the only thing that differs.
  const std::string scene = R"({"objects":[{"name":"Part","components":[{"type":"SystemPart"}]}]})";
  Catalogue({{"scenes.ab", {{"scenes/Game.unity", scene}}}}, {"scenes.ab"});
  ResManager::LoadScene("scenes/Game.unity", nullptr);
  EXPECT_EQ(res.engine().scene.Find("Part"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "the component type \"SystemPart\" is placed by the system itself"));
  res.WriteResource("scenes/Own.unity", scene);
  ResManager::LoadScene("scenes/Own.unity", nullptr);
  EXPECT_NE(res.engine().scene.Find("Part"), nullptr);
}

TEST_F(LoadingTest, LoadAsyncWithEverythingPresentCallsBackBeforeItReturns) {
  Catalogue({{"a.ab", {{"a.txt", "A"}}}}, {"a.ab"});
  std::string got = "not called";
  // The engine is never stepped in this test, so the value in got can only come from a handler
  // that ran inside the call.
  auto result = ResManager::LoadAsync<TextAsset>("a.txt", ResLoadedHandler::From([&](ObjectPtr obj) { got = TextOf(obj); }), 5);
  EXPECT_EQ(got, "A");
  EXPECT_FALSE(result->isLoading);
  EXPECT_EQ(TextOf(result->obj), "A");
  // With nothing to download there is no list at all, which is different from an empty list.
  EXPECT_FALSE(result->resItemList.has_value());
  // Finished, so complete without asking.
  EXPECT_EQ(result->bytesLoaded, 1);
  EXPECT_EQ(result->bytesTotal, 1);
  EXPECT_EQ(result->progress, 1);
  EXPECT_TRUE(ResManager::downloadItemList.empty());
}

TEST_F(LoadingTest, LoadAsyncFetchesMissingDependenciesAndItsBundleThenCallsBackOnce) {
  // Positions are d1 0, d2 1, here 2, own 3. Of the dependencies "0,2,1" number 2 is on disk and
  // drops out; the asset's own bundle comes last, giving 0, 1, 3. Each is padded to 1000 bytes, so
  // the total is 3000.
  Catalogue({{"d1.ab", {{"d1.txt", "1"}}, 1000}, {"d2.ab", {{"d2.txt", "2"}}, 1000}, {"here.ab", {{"here.txt", "H"}}},
             {"own.ab", {{"own.txt", "O"}}, 1000, 3, "0,2,1"}},
            {"here.ab"});
  ResManager::Init();
  std::vector<std::string> got;
  auto result = ResManager::LoadAsync<TextAsset>("own.txt", ResLoadedHandler::From([&](ObjectPtr obj) { got.push_back(TextOf(obj)); }), 30);
  EXPECT_TRUE(result->isLoading);
  ASSERT_TRUE(result->resItemList.has_value());
  EXPECT_EQ(*result->resItemList, (std::vector<ResItemPtr>{Item(0), Item(1), Item(3)}));
  EXPECT_EQ(result->bytesTotal, 3000);
  // The asset's own bundle gets the given time-out; dependencies the queue's default.
  res.Step();
  EXPECT_EQ(EntryOf(Item(0))->request->timeout, 15);
  EXPECT_EQ(EntryOf(Item(3))->request->timeout, 30);
  ASSERT_TRUE(StepUntil([&] { return !result->isLoading; }));
  // Comparing the whole list also proves that the handler ran once, not once for each of the three
  // downloads.
  EXPECT_EQ(got, (std::vector<std::string>{"O"}));
  EXPECT_EQ(TextOf(result->obj), "O");
  EXPECT_TRUE(Item(3)->abFileExists);
  EXPECT_NE(Item(2)->assetBundle, nullptr);  // loaded from disk as a dependency
  // The numbers moved with the end of the load, though nobody asked for them in between.
  EXPECT_EQ(result->bytesLoaded, 3000);
  EXPECT_EQ(result->progress, 1);
}

TEST_F(LoadingTest, LoadAsyncGivesNullWhenAnyDownloadFails) {
  Catalogue({{"dep.ab", {{"dep.txt", "D"}}}, {"own.ab", {{"own.txt", "O"}}, 0, 3, "0"}}, {});
  server.Set("/dep.ab", Answer{.status = 500});
  ResManager::Init();
  int calls = 0;
  // Starts as something other than null, so the null found later must have been passed to the
  // handler.
  ObjectPtr got = MakeBox(1);
  auto result = ResManager::LoadAsync<TextAsset>("own.txt", ResLoadedHandler::From([&](ObjectPtr obj) {
    ++calls;
    got = obj;
  }), -1);
  // Null is allowed as a handler; such a load is followed through its result alone.
  auto silent = ResManager::LoadAsync<TextAsset>("own.txt", nullptr, -1);
  ASSERT_TRUE(StepUntil([&] { return !result->isLoading && !silent->isLoading; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(result->obj, nullptr);
  EXPECT_EQ(silent->obj, nullptr);
  // A failing URL is tried three times before its entry gives up. The second load joins the same
  // entry, so the count stays at 3 and does not become 6.
  EXPECT_EQ(server.Hits("/dep.ab"), 3);
  EXPECT_EQ(server.Hits("/own.ab"), 1);  // both loads share one download
  EXPECT_EQ(Item(1)->assetBundle, nullptr);  // nothing is loaded after a failure
}

TEST_F(LoadingTest, LoadAbForGameFetchesEverythingMissingButLevelThree) {
  // The last number is the level. Of 0, 3, 2 and 1, level 3 is left out by rule and level 1
  // because it is on disk, which leaves items 0 and 2.
  Catalogue({{"a.ab", {{"a.txt", "A"}}, 0, 0}, {"later.ab", {{"later.txt", "L"}}, 0, 3},
             {"b.ab", {{"b.txt", "B"}}, 0, 2}, {"here.ab", {{"here.txt", "H"}}, 0, 1}},
            {"here.ab"});
  ResManager::Init();
  auto result = ResManager::LoadAbForGame();
  EXPECT_TRUE(result->isLoading);
  EXPECT_EQ(*result->resItemList, (std::vector<ResItemPtr>{Item(0), Item(2)}));
  ASSERT_TRUE(StepUntil([&] { return !result->isLoading; }));
  // The outcome is a boxed bool. The box is checked first because a null result could not be
  // dereferenced on the next line.
  ASSERT_NE(Unbox<bool>(result->obj), nullptr);
  EXPECT_TRUE(*Unbox<bool>(result->obj));
  EXPECT_EQ(server.Hits("/later.ab"), 0);
  EXPECT_FALSE(Item(1)->abFileExists);

  // Nothing missing any more: finished at once, and an empty list weighs nothing.
  auto again = ResManager::LoadAbForGame();
  EXPECT_FALSE(again->isLoading);
  EXPECT_TRUE(*Unbox<bool>(again->obj));
  // An empty list sums to 0 of 0 bytes, and progress is then reported as 0 instead of being
  // divided by zero.
  again->UpdateProgress();
  EXPECT_EQ(again->progress, 0);
  EXPECT_EQ(again->bytesTotal, 0);
}

TEST_F(LoadingTest, LoadAbForGameRefusesDownloadsThatTheDiskHasNoRoomFor) {
  // Sizes no disk holds: 4096 bundles of almost 2 GiB.
  std::vector<std::string> lines;
  // 4096 times 2147483647 is 8796093018112, the figure expected in the log line. The sum is far
  // beyond 32 bits, so a narrower total would wrap round and the check could pass by mistake.
  for (int i = 0; i < 4096; ++i) lines.insert(lines.end(), {"b" + std::to_string(i) + ".ab", "", "2147483647", "0", ""});
  ASSERT_TRUE(ResManager::PrepareForAb(server.Url(""), lines, {}));
  ResManager::Init();
  auto result = ResManager::LoadAbForGame();
  EXPECT_FALSE(result->isLoading);
  // A missing box counts as true here, so the test fails both for a wrong value and for no value.
  EXPECT_EQ(Unbox<bool>(result->obj) ? *Unbox<bool>(result->obj) : true, false);
  EXPECT_TRUE(ResManager::downloadItemList.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "ResManager.LoadAbForGame: not enough free space in " +
                                                ResManager::GetPersistentPath("") + ": 8796093018112 bytes needed, "))
      << testing::PrintToString(log.Texts(LogLevel::Error));
  // Gives the queue ten passes in which to send a request, so that the empty request list below
  // means something.
  for (int i = 0; i < 10; ++i) res.engine().Step(0.016f);
  EXPECT_TRUE(server.Requested().empty());
}

TEST_F(LoadingTest, LoadAbForGameFinishesFalseWhenADownloadFails) {
  Catalogue({{"a.ab", {{"a.txt", "A"}}}, {"b.ab", {{"b.txt", "B"}}}}, {});
  server.Set("/b.ab", Answer{.status = 404});
  ResManager::Init();
  auto result = ResManager::LoadAbForGame();
  ASSERT_TRUE(StepUntil([&] { return !result->isLoading; }));
  EXPECT_FALSE(*Unbox<bool>(result->obj));
  // One failure makes the whole result false but does not undo the others: a finished bundle stays
  // on disk and marked present.
  EXPECT_TRUE(Item(0)->abFileExists);
  EXPECT_TRUE(Item(1)->isDownloadError);
  // The retry only asks for what is still missing.
  server.Set("/b.ab", Answer{.body = test::ZipBytes({{Key("b.txt"), "B"}})});
  auto retry = ResManager::LoadAbForGame();
  // The error flag left by the failed run does not keep the bundle out of the new one, and a.ab is
  // not asked for again.
  EXPECT_EQ(*retry->resItemList, (std::vector<ResItemPtr>{Item(1)}));
  ASSERT_TRUE(StepUntil([&] { return !retry->isLoading; }));
  EXPECT_TRUE(*Unbox<bool>(retry->obj));
}

TEST_F(LoadingTest, ProgressWeighsPresentBundlesFullyAndRunningOnesByTheirProgress) {
  Catalogue({{"done.ab", {{"done.txt", "x"}}, 1000}, {"half.ab", {{"half.txt", "x"}}, 3000}}, {"done.ab"});
  // Two pieces of 1500 bytes: the second comes long after the first.
  server.Set("/half.ab", Answer{.body = std::string(3000, 'h'), .pieceSize = 1500, .pause = 1500ms});
  ResManager::Init();
  // Built by hand instead of through LoadAsync, so the sum can be read before anything is queued.
  ResAsyncResult result(std::vector<ResItemPtr>{Item(0), Item(1)});
  result.UpdateProgress();
  EXPECT_EQ(result.bytesLoaded, 1000);  // queued, no request yet
  ResManager::DownloadResItem(Item(1), nullptr);
  res.Step();
  // An exact comparison works here because 1500 of 3000 bytes is 0.5, which a float holds without
  // rounding.
  ASSERT_TRUE(StepUntil([&] { return Item(1)->downloadProgress == 0.5f; }));  // copied by the pass
  result.UpdateProgress();
  // The present bundle counts its full 1000 and the running one half of 3000, so 2500 of 4000
  // bytes, or 0.625.
  EXPECT_EQ(result.bytesLoaded, 2500);
  EXPECT_EQ(result.bytesTotal, 4000);
  EXPECT_FLOAT_EQ(result.progress, 0.625f);
}

TEST_F(LoadingTest, LoadSceneFromABundleWithAndWithoutAHandler) {
  const std::string scene = R"({"objects":[{"name":"FromBundle"}]})";
  Catalogue({{"scenes.ab", {{"scenes/Game.unity", scene}}}}, {"scenes.ab"});
  // Without a handler the scene is in place when the call returns, as the checks below run with no
  // step in between. Its name loses the extension.
  ResManager::LoadScene("scenes/Game.unity", nullptr);
  EXPECT_EQ(res.engine().scenes.activeSceneName(), "Resources/scenes/Game");
  EXPECT_NE(res.engine().scene.Find("FromBundle"), nullptr);

  res.WriteResource("scenes/Other.unity", R"({"objects":[{"name":"BuiltIn"}]})");
  int calls = 0;
  ObjectPtr got = MakeBox(1);
  ResManager::LoadScene("scenes/Other.unity", ResLoadedHandler::From([&](ObjectPtr obj) {
    ++calls;
    got = obj;
    // Checked inside the handler to prove that it runs only once the new scene can be searched.
    EXPECT_NE(res.engine().scene.Find("BuiltIn"), nullptr);
  }));
  // With a handler the load is put off to a later step, even for a built-in scene.
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(StepUntil([&] { return calls > 0; }));
  // Three extra steps would expose a second call.
  res.Step(3);
  EXPECT_EQ(calls, 1);
  // A scene load has no object to hand over, so null here does not mean failure, unlike for an
  // asset.
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(res.engine().scene.Find("FromBundle"), nullptr);
}

TEST_F(LoadingTest, ASceneNamesATextureInABundleAndAMissingOneIsAnErrorLineNamingIt) {
  Bitmap icon(3, 2);
  icon.Clear({255, 0, 0, 255});
  const auto png = EncodePng(icon);
  // Three images cover the three cases: a texture in a bundle, one found nowhere, and one only in
  // the built-in resources, which is named without its extension.
  const std::string scene = R"({"objects": [{"name": "Ui", "rect": true, "components": [{"type": "Canvas"}], "children": [
      {"name": "Icon", "rect": true, "components": [{"type": "Image", "texture": "textures/icon.png"}]},
      {"name": "Gone", "rect": true, "components": [{"type": "Image", "texture": "textures/none.png"}]},
      {"name": "Old", "rect": true, "components": [{"type": "Image", "texture": "textures/builtin"}]}]}]})";
  // The scene's bundle lists the texture's bundle as dependency 0. The PNG goes into the string by
  // its iterators, so zero bytes in it are kept.
  Catalogue({{"textures.ab", {{"textures/icon.png", std::string(png.begin(), png.end())}}},
             {"scenes.ab", {{"scenes/Menu.unity", scene}}, 0, 0, "0"}},
            {"textures.ab", "scenes.ab"});
  WritePng(res.data() / "resources/textures/builtin.png", icon);
  // Has to come before LoadScene, since the scene text refers to Canvas and Image by their type
  // names.
  RegisterUiComponents();
  ResManager::Init();
  ResManager::LoadScene("scenes/Menu.unity", nullptr);
  auto* image = res.engine().scene.Find("Ui/Icon")->GetComponent<Image>();
  ASSERT_NE(image->texture, nullptr);
  EXPECT_EQ(image->texture->width(), 3u);
  EXPECT_NE(res.engine().scene.Find("Ui/Old")->GetComponent<Image>()->texture, nullptr);  // not in a bundle: built in
  // A missing texture does not stop the scene: the object and its Image exist, and only the
  // texture is null.
  EXPECT_EQ(res.engine().scene.Find("Ui/Gone")->GetComponent<Image>()->texture, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Image \"Gone\": no texture \"textures/none.png\""));
}

}  // namespace
}  // namespace hatchway

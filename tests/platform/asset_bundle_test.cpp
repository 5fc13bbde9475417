/*
 * Checks that asset bundles, which are zip files, load back what was packed and refuse what is
 * damaged. The tests write their bundles with libzip into a temporary folder, open them with
 * LoadFromFile and ask for single entries by name and kind. A bundle that cannot be opened gives
 * null, and so does a bad entry in a bundle that opens. Each such failure must leave exactly one
 * error line, which a LogCapture made just before the call collects.
 */
#include "platform/bundle/asset_bundle.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/bundle/prefab_asset.h"
#include "platform/bundle/scene_asset.h"
#include "platform/bundle/text_asset.h"
#include "platform/bundle/texture.h"
#include "platform/core/log.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes EncodePng(std::uint32_t width, std::uint32_t height, const Bytes& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call has no buffer and only finds the size needed. The second writes the image, and
  // the vector is then cut to the bytes really written. A row stride of 0 means rows without
  // padding.
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
  out.resize(size);
  return out;
}

Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const Bytes& b) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Zero bytes of a given length, produced on demand so a huge entry costs no memory.
struct Zeros {
  std::uint64_t left;
  // libzip calls this for each step of reading the source, with the Zeros object as its state.
  static zip_int64_t Read(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* z = static_cast<Zeros*>(state);
    switch (cmd) {
      case ZIP_SOURCE_OPEN:
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_READ: {
        // Once nothing is left this is 0, and returning 0 bytes tells libzip that the data has
        // ended.
        const auto n = std::min<std::uint64_t>(len, z->left);
        std::fill_n(static_cast<char*>(data), n, 0);
        z->left -= n;
        return static_cast<zip_int64_t>(n);
      }
      case ZIP_SOURCE_STAT: {
        // The size is left unset, so libzip has to find it by reading to the end.
        zip_stat_init(static_cast<zip_stat_t*>(data));
        return 0;
      }
      case ZIP_SOURCE_FREE:
        // libzip sends this when it is done with the source, so the object made with new belongs
        // to it from the moment the source is created.
        delete z;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        // The list of commands has no count and must end with -1.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_FREE, -1);
      default:
        return -1;
    }
  }
};

class AssetBundleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place with a unique ending, so it needs a writable string and
    // not a temporary's c_str.
    std::string tmpl = (fs::temp_directory_path() / "bundle_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes a zip of the given entries; stored entries stay uncompressed so tests can damage them.
  fs::path WriteZip(const std::string& file, const std::vector<std::pair<std::string, Bytes>>& entries,
                    bool store = false) {
    const fs::path path = dir_ / file;
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(za, nullptr);
    for (const auto& [name, bytes] : entries) {
      // The last argument 0 means that libzip neither copies nor frees the bytes. It reads them
      // only in zip_close, so the entries have to live until then.
      zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
      const zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
      EXPECT_GE(idx, 0) << name;
      if (store) zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
    }
    // The archive is written here, so failures in adding or compressing an entry may show only
    // now.
    EXPECT_EQ(zip_close(za), 0);
    return path;
  }

  fs::path dir_;
};

TEST_F(AssetBundleTest, LoadsEachKindBackAsWritten) {
  const Bytes text = ToBytes("line one\nzweite Zeile \xE4\xB8\xAD\n");
  Bytes code(300);
  // The values wrap at 256 (index 37 gives 259, stored as 3), so the data contains zeros and bytes
  // that are not valid text. A loader that stops at a zero or converts the text would change them.
  for (std::size_t i = 0; i < code.size(); ++i) code[i] = static_cast<std::uint8_t>(i * 7);
  // Six pixels of four bytes for a 3 x 2 image. Several are partly transparent, so colours
  // multiplied by their alpha on loading would show up as a difference.
  const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  const std::string prefab = R"({"objects":[{"name":"Panel","components":[{"type":"Image"}]}]})";
  const std::string scene = R"({"objects":[{"name":"Root","children":[]}]})";
  // The folder entry is added on purpose: it must not appear as an asset.
  const auto path = WriteZip("content.ab", {{"Assets/Resources/ui/", {}},
                                            {"Assets/Resources/ui/readme.txt", text},
                                            {"Assets/Resources/dll.bytes", code},
                                            {"Assets/Resources/ui/icon.png", EncodePng(3, 2, rgba)},
                                            {"Assets/Resources/ui/panel.prefab", ToBytes(prefab)},
                                            {"Assets/Resources/scenes/Main.unity", ToBytes(scene)}});
  auto bundle = AssetBundle::LoadFromFile(path.string());
  ASSERT_NE(bundle, nullptr);
  // Names come back sorted and not in the order they were packed, and without the folder.
  EXPECT_EQ(bundle->GetAllAssetNames(),
            (std::vector<std::string>{"Assets/Resources/dll.bytes", "Assets/Resources/scenes/Main.unity",
                                      "Assets/Resources/ui/icon.png", "Assets/Resources/ui/panel.prefab",
                                      "Assets/Resources/ui/readme.txt"}));
  EXPECT_TRUE(bundle->Contains("Assets/Resources/ui/icon.png"));
  EXPECT_FALSE(bundle->Contains("Assets/Resources/ui/"));

  auto readme = bundle->LoadAsset<TextAsset>("Assets/Resources/ui/readme.txt");
  ASSERT_NE(readme, nullptr);
  EXPECT_EQ(readme->bytes(), text);
  EXPECT_EQ(readme->text(), std::string(text.begin(), text.end()));
  EXPECT_EQ(readme->name(), "Assets/Resources/ui/readme.txt");

  // The form that takes an AssetKind returns the general asset type, so the result has to be cast.
  // The template form used above does that by itself.
  auto dll = std::dynamic_pointer_cast<TextAsset>(bundle->LoadAsset("Assets/Resources/dll.bytes", AssetKind::Text));
  ASSERT_NE(dll, nullptr);
  EXPECT_EQ(dll->bytes(), code);

  auto icon = bundle->LoadAsset<Texture>("Assets/Resources/ui/icon.png");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width(), 3u);
  EXPECT_EQ(icon->height(), 2u);
  EXPECT_EQ(icon->pixels(), rgba);

  auto panel = bundle->LoadAsset<PrefabAsset>("Assets/Resources/ui/panel.prefab");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->data(), nlohmann::json::parse(prefab));

  auto main = bundle->LoadAsset<SceneAsset>("Assets/Resources/scenes/Main.unity");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->data()["objects"][0]["name"], "Root");
}

// A name that is not in the bundle is an ordinary answer and not an error. The second lookup shows
// that the full path is needed: "a.txt" does not find "Assets/Resources/a.txt".
TEST_F(AssetBundleTest, MissingAssetIsNullWithoutError) {
  auto bundle = AssetBundle::LoadFromFile(WriteZip("a.ab", {{"Assets/Resources/a.txt", ToBytes("a")}}).string());
  ASSERT_NE(bundle, nullptr);
  LogCapture log;
  EXPECT_EQ(bundle->LoadAsset("Assets/Resources/b.txt", AssetKind::Text), nullptr);
  EXPECT_EQ(bundle->LoadAsset("a.txt", AssetKind::Text), nullptr);
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(AssetBundleTest, UnreadableFilesAreRefusedWithAnErrorLine) {
  // This starts with the bytes of a zip entry but has no directory behind them, so a check of the
  // first bytes alone would let it through.
  WriteFile(dir_ / "garbage.ab", ToBytes("PK\x03\x04 this is not really a zip archive at all"));
  auto good = ReadFile(WriteZip("good.ab", {{"Assets/Resources/a.txt", ToBytes("hello")}}));
  // A zip keeps its directory at the end, so half of a good file has lost it even though its
  // beginning is intact.
  WriteFile(dir_ / "cut.ab", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
  WriteFile(dir_ / "empty.ab", {});
  for (const char* file : {"missing.ab", "garbage.ab", "cut.ab", "empty.ab"}) {
    LogCapture log;
    EXPECT_EQ(AssetBundle::LoadFromFile((dir_ / file).string()), nullptr) << file;
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << file;
    // The line has to name the file, so that a log with many bundles tells which one failed.
    EXPECT_NE(errors[0].find(file), std::string::npos) << errors[0];
  }
}

TEST_F(AssetBundleTest, CorruptContentGivesNullWithAnErrorLine) {
  // A small valid image, from which one case below drops the last 20 bytes. The closing chunk of a
  // PNG takes 12 bytes, so the cut also reaches the image data's chunk, and the loss cannot be
  // overlooked as a missing end mark.
  const Bytes png = EncodePng(2, 2, Bytes(16, 200));
  struct Case {
    std::string name;
    Bytes bytes;
    AssetKind kind;
  };
  const std::vector<Case> cases = {
      {"Assets/Resources/not_png.png", ToBytes("GIF89a definitely not a png"), AssetKind::Texture},
      {"Assets/Resources/cut.png", Bytes(png.begin(), png.begin() + static_cast<long>(png.size() - 20)),
       AssetKind::Texture},
      {"Assets/Resources/text.png", ToBytes("hello"), AssetKind::Texture},
      {"Assets/Resources/bad.prefab", ToBytes(R"({"objects": [)"), AssetKind::Prefab},
      {"Assets/Resources/bad.unity", ToBytes("not json"), AssetKind::Scene},
  };
  // All bad entries share one bundle, which must still open: contents are decoded only when an
  // asset is asked for, so one bad entry does not cost the others.
  std::vector<std::pair<std::string, Bytes>> entries;
  for (const auto& c : cases) entries.emplace_back(c.name, c.bytes);
  auto bundle = AssetBundle::LoadFromFile(WriteZip("corrupt.ab", entries).string());
  ASSERT_NE(bundle, nullptr);
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_EQ(bundle->LoadAsset(c.name, c.kind), nullptr) << c.name;
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << c.name;
    EXPECT_NE(errors[0].find(c.name), std::string::npos) << errors[0];
  }
  // The same bytes still load as raw text.
  EXPECT_NE(bundle->LoadAsset<TextAsset>("Assets/Resources/cut.png"), nullptr);
}

TEST_F(AssetBundleTest, DamagedEntryDataIsRefused) {
  const std::string payload(400, 'Q');
  // Stored without compression, the payload stands in the file byte for byte and can be found and
  // damaged below.
  const auto path = WriteZip("damaged.ab", {{"Assets/Resources/q.txt", ToBytes(payload)}}, /*store=*/true);
  Bytes file = ReadFile(path);
  const auto at = std::search(file.begin(), file.end(), payload.begin(), payload.end());
  // If the payload were not found, the write on the next line would go past the end of the buffer.
  ASSERT_NE(at, file.end());
  // One changed byte leaves the length and the directory as they were, so the bundle still opens
  // and only the entry's checksum gives the damage away.
  at[123] = 'X';
  WriteFile(path, file);

  auto bundle = AssetBundle::LoadFromFile(path.string());
  ASSERT_NE(bundle, nullptr);
  LogCapture log;
  EXPECT_EQ(bundle->LoadAsset("Assets/Resources/q.txt", AssetKind::Text), nullptr);
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(AssetBundleTest, OversizedEntryIsRefusedBeforeUnpacking) {
  const fs::path path = dir_ / "bomb.ab";
  int err = 0;
  zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr);
  // One byte over the limit is the smallest size that has to be refused.
  zip_source_t* src = zip_source_function(za, &Zeros::Read, new Zeros{AssetBundle::maxEntrySize + 1});
  const zip_int64_t idx = zip_file_add(za, "Assets/Resources/bomb.bytes", src, 0);
  ASSERT_GE(idx, 0);
  // The fastest deflate level is enough, since zeros shrink to almost nothing at any level.
  zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 1);
  ASSERT_EQ(zip_close(za), 0);
  // The file itself is small, so a check of the packed size would not notice it. The refusal has
  // to rest on the unpacked size.
  ASSERT_LT(fs::file_size(path), AssetBundle::maxEntrySize / 64);

  auto bundle = AssetBundle::LoadFromFile(path.string());
  ASSERT_NE(bundle, nullptr);
  LogCapture log;
  EXPECT_EQ(bundle->LoadAsset("Assets/Resources/bomb.bytes", AssetKind::Text), nullptr);
  ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  // The text of the error tells this refusal from a failed read, which would also give null.
  EXPECT_NE(log.Texts(LogLevel::Error)[0].find("larger than"), std::string::npos);
}

// The test keeps its own pointers to both assets across Unload. With true their contents are
// emptied under the holder: the pointers stay valid, but text and pixels are gone. With false they
// keep their data.
TEST_F(AssetBundleTest, UnloadReleasesLoadedObjectsOnlyWhenAsked) {
  const auto path = WriteZip("u.ab", {{"Assets/Resources/a.txt", ToBytes("alpha")},
                                      {"Assets/Resources/a.png", EncodePng(1, 1, Bytes{1, 2, 3, 4})}});
  for (bool all : {true, false}) {
    auto bundle = AssetBundle::LoadFromFile(path.string());
    ASSERT_NE(bundle, nullptr);
    auto text = bundle->LoadAsset<TextAsset>("Assets/Resources/a.txt");
    auto texture = bundle->LoadAsset<Texture>("Assets/Resources/a.png");
    ASSERT_TRUE(text && texture);
    bundle->Unload(all);
    EXPECT_EQ(text->unloaded(), all);
    EXPECT_EQ(texture->unloaded(), all);
    EXPECT_EQ(text->text(), all ? "" : "alpha");
    EXPECT_EQ(texture->pixels().empty(), all);
    // Whatever the argument, the bundle itself is closed and finds nothing any more, not even an
    // asset that was loaded before.
    EXPECT_EQ(bundle->LoadAsset("Assets/Resources/a.txt", AssetKind::Text), nullptr);
    EXPECT_FALSE(bundle->Contains("Assets/Resources/a.txt"));
  }
}

}  // namespace
}  // namespace hatchway

#include "pack/pack.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "integration/file_text.h"
#include "integration/packed_fixture.h"
#include "pack/layout.h"
#include "pack/module_signer.h"
#include "pack/pack_error.h"
#include "pack/pack_state.h"
#include "support/child_process.h"
#include "platform/bundle/asset_bundle.h"
#include "platform/bundle/text_asset.h"
#include "platform/bundle/texture.h"
#include "resources/bundle_hashes.h"
#include "resources/catalogue/folder_listing.h"
#include "resources/manifest.h"
#include "support/doc_text.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;
using test::PackedFixture;
using test::ReadText;
using test::TempDir;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const fs::path& file) {
  const std::string s = ReadText(file);
  return Bytes(s.begin(), s.end());
}

// Entry names and contents of a zip, in archive order, read with libzip directly.
std::vector<std::pair<std::string, std::string>> ZipEntries(const fs::path& file) {
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  EXPECT_NE(archive, nullptr) << file;
  std::vector<std::pair<std::string, std::string>> out;
  if (!archive) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st);
    std::string data(st.size, '\0');
    zip_file_t* f = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    EXPECT_EQ(zip_fread(f, data.data(), data.size()), static_cast<zip_int64_t>(data.size()));
    zip_fclose(f);
    out.emplace_back(st.name, data);
  }
  zip_discard(archive);
  return out;
}

// Verifies an Ed25519 signature the way the player does, with the public key file.
bool Verifies(const fs::path& publicKey, const std::string& message, const std::string& signature) {
  FILE* f = std::fopen(publicKey.c_str(), "r");
  if (!f) return false;
  EVP_PKEY* key = PEM_read_PUBKEY(f, nullptr, nullptr, nullptr);
  std::fclose(f);
  if (!key) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const bool ok = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
                  EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                                   reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  return ok;
}

// A private key of another kind, which must not be taken for a signing key.
void WriteX25519Key(const fs::path& file) {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519");
  ASSERT_NE(key, nullptr);
  FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr), 1);
  std::fclose(f);
  EVP_PKEY_free(key);
}

const std::string& PackProgram() {
  static const std::string exe = test::ProgramCommand(HATCHWAY_BINARY_DIR "/apps/pack/hatchway-pack");
  return exe;
}

// Runs a shell command line: its exit code, or 128 + the signal that ended it; standard output
// and error together into output.
int RunCommand(const std::string& command, std::string* output = nullptr) {
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  std::string text;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
  const int status = ::pclose(p);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// The largest resident size any finished child reached.
long PeakChildMemoryKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_maxrss;
}

// Every file, folder and link below folder, hidden ones too, with a digest of what each holds.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string relative = fs::relative(e.path(), folder).string();
    const std::string data = e.is_regular_file() && !e.is_symlink() ? ReadText(e.path()) : "";
    out[relative] = e.is_symlink()     ? "link to " + fs::read_symlink(e.path()).string()
                    : e.is_directory() ? "folder"
                                       : std::to_string(data.size()) + " bytes, hash " +
                                             std::to_string(std::hash<std::string>{}(data));
  }
  return out;
}

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(gen());
  return s;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

TEST(PackTest, WritesBundlesManifestVersionAndPackageFiles) {
  PackedFixture packed;
  const fs::path content = packed.content();
  const fs::path package = packed.package();
  const fs::path res = test::FixtureResources();

  auto contentFiles = ListFilesRecursive(content);
  std::sort(contentFiles.begin(), contentFiles.end());
  EXPECT_EQ(contentFiles, (std::vector<std::string>{"1.0.dat", "2.5.dat", "code.ab", "common.ab",
                                                    "extra/ondemand.ab", "level.ab", "res/manifest_7.dat",
                                                    "res/manifest_7.hashes"}));
  auto packageFiles = ListFilesRecursive(package);
  std::sort(packageFiles.begin(), packageFiles.end());
  EXPECT_EQ(packageFiles,
            (std::vector<std::string>{"common.ab", "http.dat", "manifest_version.dat", "res/manifest_7.dat",
                                      "res/manifest_7.hashes"}));
  // Nothing of the staging is left behind: only the two folders and what the next pack builds on.
  std::set<std::string> top;
  for (const auto& e : fs::directory_iterator(packed.options.out)) top.insert(e.path().filename().string());
  EXPECT_EQ(top, (std::set<std::string>{"content", "package", PackState::fileName}));

  // Entries named by asset path, byte for byte; the module first, its signature added.
  const std::vector<std::pair<std::string, std::vector<std::string>>> bundles = {
      {"level.ab", {"scenes/Level.json", "ui/panel.prefab"}},
      {"code.ab", {"dll.bytes", "text/hello.txt", "dll.bytes.sig"}},
      {"common.ab", {"ui/icon.png"}},
      {"extra/ondemand.ab", {"text/later.txt"}},
  };
  for (const auto& [bundle, assets] : bundles) {
    const auto entries = ZipEntries(content / bundle);
    ASSERT_EQ(entries.size(), assets.size()) << bundle;
    for (std::size_t i = 0; i < assets.size(); ++i) {
      EXPECT_EQ(entries[i].first, "Assets/Resources/" + assets[i]) << bundle;
      if (assets[i] != "dll.bytes.sig") {
        EXPECT_TRUE(entries[i].second == ReadText(res / assets[i])) << assets[i];
      }
    }
  }
  // The player's own reader opens them too.
  auto common = AssetBundle::LoadFromFile((content / "common.ab").string());
  ASSERT_NE(common, nullptr);
  auto icon = common->LoadAsset<Texture>("Assets/Resources/ui/icon.png");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width(), 4u);

  const auto size = [&](const char* bundle) { return std::to_string(fs::file_size(content / bundle)); };
  const std::string manifest = ReadText(content / "res/manifest_7.dat");
  EXPECT_EQ(manifest,
            "level.ab\n"
            "Assets/Resources/scenes/Level.json,Assets/Resources/ui/panel.prefab\n" + size("level.ab") + "\n"
            "1\n"
            "2,1\n"
            "code.ab\n"
            "Assets/Resources/dll.bytes,Assets/Resources/text/hello.txt\n" + size("code.ab") + "\n"
            "0\n"
            "\n"
            "common.ab\n"
            "Assets/Resources/ui/icon.png\n" + size("common.ab") + "\n"
            "0\n"
            "\n"
            "extra/ondemand.ab\n"
            "Assets/Resources/text/later.txt\n" + size("extra/ondemand.ab") + "\n"
            "3\n"
            "2\n");
  EXPECT_EQ(ReadText(package / "res/manifest_7.dat"), manifest);
  EXPECT_EQ(ReadBytes(package / "common.ab"), ReadBytes(content / "common.ab"));

  // The launcher's reader of the manifest agrees.
  const auto parsed = ParseManifest(SplitLines(manifest));
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  ASSERT_EQ(parsed.items.size(), 4u);
  EXPECT_EQ(parsed.items[0]->depResItemList.size(), 2u);
  EXPECT_EQ(parsed.items[0]->depResItemList[0], parsed.items[2].get());
  EXPECT_EQ(parsed.items[0]->depResItemList[1], parsed.items[1].get());
  EXPECT_EQ(parsed.items[3]->abFileName, "extra/ondemand.ab");
  EXPECT_EQ(parsed.items[3]->level, 3);

  // The hash list is signed for the module's key and names every bundle's bytes, in manifest order.
  const std::string list = ReadText(content / "res/manifest_7.hashes");
  EXPECT_EQ(ReadText(package / "res/manifest_7.hashes"), list);
  std::string why;
  const auto hashes = ReadSignedHashList(list, ReadText(packed.publicKey()), why);
  ASSERT_TRUE(hashes) << why;
  EXPECT_EQ(hashes->manifest, Sha256Of(ReadBytes(content / "res/manifest_7.dat")));
  ASSERT_EQ(hashes->bundles.size(), parsed.items.size());
  for (std::size_t i = 0; i < parsed.items.size(); ++i) {
    const std::string& name = parsed.items[i]->abFileName;
    EXPECT_EQ(hashes->bundles[i].name, name);
    EXPECT_EQ(hashes->bundles[i].size, fs::file_size(content / name));
    EXPECT_EQ(hashes->bundles[i].sha256, Sha256OfFile(content / name)) << name;
  }

  EXPECT_EQ(ReadText(content / "1.0.dat"), "7\ncs\n");
  EXPECT_EQ(ReadText(content / "2.5.dat"), "7\ncs\n");
  EXPECT_EQ(ReadText(package / "manifest_version.dat"), "7\n");
  EXPECT_EQ(ReadText(package / "http.dat"), "servers\nhttp://127.0.0.1:1\nhttps://cdn.example.com/game\ncommon.ab\n");
}

// The documented example is what the packer writes: it reads as a list of the demo's bundles.
TEST(PackTest, TheHashListExampleOfTheDocsReads) {
  const std::string doc = ReadText(fs::path(HATCHWAY_SOURCE_DIR) / "docs/bundle-hash-list.md");
  const auto start = doc.find("```\nhatchway-hashes 1\n");
  ASSERT_NE(start, std::string::npos);
  const std::string example = doc.substr(start + 4, doc.find("```", start + 4) - start - 4);
  std::string why;
  const auto parsed = ParseHashList(example, why);
  ASSERT_TRUE(parsed) << why;
  std::vector<std::string> names;
  for (const auto& b : parsed->list.bundles) names.push_back(b.name);
  EXPECT_EQ(names, (std::vector<std::string>{"code.ab", "common.ab", "scene.ab", "bonus.ab"}));
  EXPECT_EQ(HashListText(parsed->list, parsed->signature), example);
}

TEST(PackTest, ModuleSignatureVerifiesOnlyForTheSignedModuleAndKey) {
  PackedFixture packed;
  const auto entries = ZipEntries(packed.content() / "code.ab");
  ASSERT_EQ(entries.size(), 3u);
  const std::string module = entries[0].second;
  const std::string signature = entries[2].second;
  ASSERT_EQ(signature.size(), ModuleSigner::signatureSize);
  EXPECT_TRUE(Verifies(packed.publicKey(), module, signature));

  std::string changed = module;
  changed[3] ^= 1;
  EXPECT_FALSE(Verifies(packed.publicKey(), changed, signature));
  EXPECT_FALSE(Verifies(packed.publicKey(), module + " ", signature));
  TempDir other;
  GenerateSigningKey(other / "k.pem", other / "k.pem.pub");
  EXPECT_FALSE(Verifies(other / "k.pem.pub", module, signature));
  // Key files are not overwritten; the private one is readable by its owner only.
  EXPECT_THROW(GenerateSigningKey(other / "k.pem", other / "new.pub"), PackError);
  EXPECT_THROW(GenerateSigningKey(other / "new.pem", other / "k.pem.pub"), PackError);
  EXPECT_FALSE(fs::exists(other / "new.pem"));
  EXPECT_EQ(fs::status(other / "k.pem").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// Each bad input names its fault and leaves the output folder exactly as it was.
TEST(PackTest, RefusesBadInputWritingNothing) {
  TempDir dir;
  const fs::path res = dir / "res";
  fs::copy(test::FixtureResources(), res, fs::copy_options::recursive);
  dir.Write("outside.txt", "not a resource");
  dir.Write("res/a,b.txt", "comma");
  dir.Write("res/dll.bytes.sig", "a stale signature");
  dir.Write("garbage.pem", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
  WriteX25519Key(dir / "x25519.pem");
  GenerateSigningKey(dir / "key.pem", dir / "key.pem.pub");
  dir.Write("secret/key.txt", "a secret outside the resources");
  fs::create_symlink(dir / "outside.txt", res / "leak.txt");
  fs::create_directory_symlink(dir / "secret", res / "leakdir");
  // Sparse: larger than the player loads, without filling the disk.
  std::ofstream(res / "huge.bin").close();
  fs::resize_file(res / "huge.bin", kMaxAssetSize + 1);
  const std::string good = R"({"name": "code.ab", "level": 0, "assets": ["dll.bytes"]})";
  const std::string text = R"({"name": "text.ab", "level": 0, "assets": ["text/hello.txt"]})";
  const auto layout = [](std::initializer_list<std::string> bundles) {
    std::string s = R"({"bundles": [)";
    for (const auto& b : bundles) s += (s.back() == '[' ? "" : ",") + b;
    return s + "]}";
  };

  struct Case {
    std::string name;
    std::string layout;
    std::string message;
    std::function<void(PackOptions&)> change = {};
  };
  const std::vector<Case> cases = {
      {"missing asset", layout({good, R"({"name": "x.ab", "level": 0, "assets": ["ui/nothing.png"]})"}),
       "bundle \"x.ab\": asset \"ui/nothing.png\" is not a file in"},
      {"asset is a folder", layout({R"({"name": "x.ab", "level": 0, "assets": ["ui"]})"}), "asset \"ui\" is not a file"},
      {"asset in two bundles", layout({good, text, R"({"name": "y.ab", "level": 0, "assets": ["text/hello.txt"]})"}),
       "bundle \"y.ab\": asset \"text/hello.txt\" is already in bundle \"text.ab\""},
      {"asset twice in one bundle", layout({R"({"name": "x.ab", "level": 0, "assets": ["ui/icon.png", "ui/icon.png"]})"}),
       "asset \"ui/icon.png\" is listed twice"},
      {"unknown dependency", layout({good, R"({"name": "x.ab", "level": 0, "assets": ["ui/icon.png"],
                                                "dependencies": ["code.ab", "nope.ab"]})"}),
       "bundle \"x.ab\": dependency \"nope.ab\" is not a bundle of the layout"},
      {"duplicate bundle", layout({good, R"({"name": "code.ab", "level": 1, "assets": ["ui/icon.png"]})"}),
       "bundle \"code.ab\": is defined twice"},
      {"absolute bundle name", layout({R"({"name": "/tmp/x.ab", "level": 0, "assets": ["ui/icon.png"]})"}),
       "bundle name \"/tmp/x.ab\" is not a safe relative path"},
      {"climbing bundle name", layout({R"({"name": "../x.ab", "level": 0, "assets": ["ui/icon.png"]})"}),
       "bundle name \"../x.ab\" is not a safe relative path"},
      {"blank in bundle name", layout({R"({"name": "my bundle.ab", "level": 0, "assets": ["ui/icon.png"]})"}),
       "bundle name \"my bundle.ab\" is not a safe relative path"},
      {"bundle name not .ab", layout({R"({"name": "x.zip", "level": 0, "assets": ["ui/icon.png"]})"}),
       "bundle name \"x.zip\" must end in \".ab\""},
      {"climbing asset", layout({R"({"name": "x.ab", "level": 0, "assets": ["../outside.txt"]})"}),
       "asset path \"../outside.txt\" is not a safe relative path"},
      {"absolute asset", layout({R"({"name": "x.ab", "level": 0, "assets": [")" + (dir / "outside.txt").string() + "\"]}"}),
       "is not a safe relative path"},
      {"comma in asset", layout({R"({"name": "x.ab", "level": 0, "assets": ["a,b.txt"]})"}), "no \",\""},
      {"empty bundle", layout({R"({"name": "x.ab", "level": 0, "assets": []})"}), "bundle \"x.ab\": holds no assets"},
      {"no bundles", R"({"bundles": []})", "\"bundles\" must be a non-empty array"},
      {"not json", "{\"bundles\": [", "not valid JSON"},
      {"misspelt key", layout({R"({"name": "x.ab", "level": 0, "assets": ["ui/icon.png"], "dependancies": []})"}),
       "unknown key \"dependancies\""},
      {"level not integer", layout({R"({"name": "x.ab", "level": "1", "assets": ["ui/icon.png"]})"}),
       "needs an integer \"level\""},
      {"level beyond 32 bits", layout({R"({"name": "x.ab", "level": 4294967296, "assets": ["ui/icon.png"]})"}),
       "needs an integer \"level\""},
      {"level that wraps to -1",
       layout({R"({"name": "x.ab", "level": 18446744073709551615, "assets": ["ui/icon.png"]})"}),
       "needs an integer \"level\""},
      {"linked file out", layout({R"({"name": "x.ab", "level": 0, "assets": ["leak.txt"]})"}),
       "asset \"leak.txt\" leads out of the resources folder"},
      {"linked folder out", layout({R"({"name": "x.ab", "level": 0, "assets": ["leakdir/key.txt"]})"}),
       "asset \"leakdir/key.txt\" leads out of the resources folder"},
      {"asset too large to load", layout({R"({"name": "x.ab", "level": 0, "assets": ["huge.bin"]})"}),
       "asset \"huge.bin\" is larger than the player loads from a bundle"},
      {"layout that never ends", layout({good}), "the layout file is larger than 64 MiB",
       [](PackOptions& o) { o.layout = "/dev/zero"; }},
      {"signature listed", layout({R"({"name": "x.ab", "level": 0, "assets": ["dll.bytes", "dll.bytes.sig"]})"}),
       "asset \"dll.bytes.sig\" is the module signature"},
      {"module without key", layout({good}), "holds the game code module dll.bytes: give the signing key",
       [](PackOptions& o) { o.signingKey.clear(); }},
      {"key not ed25519", layout({good}), "the signing key is not an Ed25519 key",
       [&](PackOptions& o) { o.signingKey = dir / "x25519.pem"; }},
      {"key garbage", layout({good}), "not a PEM private key",
       [&](PackOptions& o) { o.signingKey = dir / "garbage.pem"; }},
      {"public key given", layout({good}), "not a PEM private key",
       [&](PackOptions& o) { o.signingKey = dir / "key.pem.pub"; }},
      {"climbing version", layout({good}), "content version \"../7\" must be",
       [](PackOptions& o) { o.version = "../7"; }},
      {"version with blank", layout({good}), "content version \"7 \" must be", [](PackOptions& o) { o.version = "7 "; }},
      {"app version with slash", layout({good}), "app version \"a/1.0\" must be",
       [](PackOptions& o) { o.appVersions = {"a/1.0"}; }},
      {"server URL ending in /", layout({good}), "server URL \"http://h/\" must",
       [](PackOptions& o) { o.servers = {"http://h/"}; }},
      {"server URL without scheme", layout({good}), "server URL \"cdn.example.com\" must",
       [](PackOptions& o) { o.servers = {"cdn.example.com"}; }},
      {"missing resources folder", layout({good}), "the resources folder does not exist",
       [&](PackOptions& o) { o.resources = dir / "nowhere"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir / "out";
    fs::remove_all(out);
    dir.Write("out/keep.txt", "from before");
    PackOptions o;
    o.resources = res;
    o.layout = dir.Write("layout.json", c.layout);
    o.out = out;
    o.version = "7";
    o.appVersions = {"1.0"};
    o.signingKey = dir / "key.pem";
    if (c.change) c.change(o);
    try {
      Pack(o);
      ADD_FAILURE() << "packed";
    } catch (const PackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(ListFilesRecursive(out), std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
  }
}

// A link that stays inside the resources folder is packed as the file it names.
TEST(PackTest, PacksLinksWithinTheResourcesFolder) {
  TempDir dir;
  fs::copy(test::FixtureResources(), dir / "res", fs::copy_options::recursive);
  fs::create_symlink("text/hello.txt", dir / "res/alias.txt");
  fs::create_directory_symlink("ui", dir / "res/images");
  const PackOptions o{.resources = dir / "res",
                      .layout = dir.Write("layout.json", R"({"bundles": [{"name": "x.ab", "level": 0,
                                                              "assets": ["alias.txt", "images/icon.png"]}]})"),
                      .out = dir / "out",
                      .version = "1",
                      .appVersions = {"1.0"}};
  Pack(o);
  const auto entries = ZipEntries(dir / "out/content/x.ab");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].second == ReadText(test::FixtureResources() / "text/hello.txt"));
  EXPECT_TRUE(entries[1].second == ReadText(test::FixtureResources() / "ui/icon.png"));
}

// Putting the new output in place fails at the package folder, after the content folder's
// bundles and manifest have gone in: they go back out, and the old files return.
TEST(PackTest, FailurePuttingInPlaceLeavesTheOutputAsItWas) {
  PackedFixture packed;
  fs::remove(packed.package() / "http.dat");
  packed.dir().Write("out/package/http.dat/mine.txt", "not the packer's");
  fs::copy(test::FixtureResources(), packed.dir() / "res", fs::copy_options::recursive);
  packed.dir().Write("res/text/hello.txt", "changed, so every bundle holding it is new");
  const auto before = Snapshot(packed.options.out);

  PackOptions o = packed.options;
  o.resources = packed.dir() / "res";
  o.version = "8";
  try {
    Pack(o);
    ADD_FAILURE() << "packed";
  } catch (const PackError& e) {
    EXPECT_NE(std::string(e.what()).find("package/http.dat: cannot put in place"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Snapshot(packed.options.out), before);
}

// Past the file-size limit the write fails with a message; the output is as it was and no
// temporary file is left.
TEST(PackTest, WriteBeyondTheFileSizeLimitLeavesTheOutputAsItWas) {
  TempDir dir;
  fs::copy(test::FixtureResources(), dir / "res", fs::copy_options::recursive);
  dir.Write("res/big.bin", RandomBytes(256 << 10, 1));
  const std::string args = " --resources " + (dir / "res").string() + " --out " + (dir / "out").string() +
                           " --app-version 1.0 --layout " +
                           dir.Write("layout.json", R"({"bundles": [{"name": "big.ab", "level": 3,
                                                        "assets": ["big.bin"]}]})")
                               .string();
  std::string out;
  ASSERT_EQ(RunCommand(PackProgram() + args + " --version 7", &out), 0) << out;
  dir.Write("res/big.bin", RandomBytes(256 << 10, 2));
  const auto before = Snapshot(dir / "out");

  EXPECT_EQ(RunCommand("prlimit --fsize=" + std::to_string(128 << 10) + " " + PackProgram() + args + " --version 8", &out), 1)
      << out;
  EXPECT_NE(out.find("hatchway-pack: error: "), std::string::npos) << out;
  EXPECT_NE(out.find("File too large"), std::string::npos) << out;
  EXPECT_EQ(Snapshot(dir / "out"), before);
}

// Assets are read piece by piece while their bundle is written: one of 160 MiB packs within an
// address space of 64 MiB.
TEST(PackTest, StreamsLargeAssetsThroughLittleMemory) {
  if (test::kUnderAddressSanitizer) GTEST_SKIP() << "the sanitizer reserves far more address space than the limit";
  TempDir dir;
  fs::create_directories(dir / "res");
  std::ofstream(dir / "res/big.bin").close();
  fs::resize_file(dir / "res/big.bin", 160 << 20);
  const std::string pack =
      PackProgram() + " --resources " + (dir / "res").string() + " --out " + (dir / "out").string() +
      " --version 1 --app-version 1.0 --layout " +
      dir.Write("layout.json", R"({"bundles": [{"name": "big.ab", "level": 3, "assets": ["big.bin"]}]})").string();
  std::string out;
  if (test::UnderEmulator()) {
    // A limit would bind the emulator, whose code buffer alone is larger: the memory the program
    // takes beyond what it takes to print its help is measured instead.
    ASSERT_EQ(RunCommand(PackProgram() + " --help", &out), 0) << out;
    const long idle = PeakChildMemoryKiB();
    ASSERT_EQ(RunCommand(pack, &out), 0) << out;
    EXPECT_LT(PeakChildMemoryKiB() - idle, 64 << 10);
  } else {
    ASSERT_EQ(RunCommand("prlimit --as=" + std::to_string(64 << 20) + " " + pack, &out), 0) << out;
  }
  int error = 0;
  zip_t* archive = zip_open((dir / "out/content/big.ab").c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  ASSERT_NE(archive, nullptr);
  zip_stat_t st;
  ASSERT_EQ(zip_stat(archive, "Assets/Resources/big.bin", 0, &st), 0);
  EXPECT_EQ(st.size, 160u << 20);
  zip_discard(archive);
}

// The demo content packs, and every asset in it reads back as the kind the demo loads it as.
TEST(PackTest, PacksTheDemoContent) {
  TempDir dir;
  GenerateSigningKey(dir / "key.pem", dir / "key.pem.pub");
  const fs::path demo = fs::path(HATCHWAY_SOURCE_DIR) / "demo/content";
  PackOptions o{.resources = demo / "resources", .layout = demo / "layout.json", .out = dir / "out", .version = "1",
                .appVersions = {"1.0"}, .signingKey = dir / "key.pem"};
  Pack(o);
  const auto manifest = SplitLines(ReadText(dir / "out/content/res/manifest_1.dat"));
  const auto parsed = ParseManifest(manifest);
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  ASSERT_FALSE(parsed.items.empty());
  for (const auto& item : parsed.items) {
    auto bundle = AssetBundle::LoadFromFile((dir / "out/content" / item->abFileName).string());
    ASSERT_NE(bundle, nullptr) << item->abFileName;
    for (const auto& name : item->resFileNameList) {
      const AssetKind kind = name.ends_with(".png")                                   ? AssetKind::Texture
                             : name.find("/scenes/") != std::string::npos          ? AssetKind::Scene
                             : name.find("/prefabs/") != std::string::npos         ? AssetKind::Prefab
                                                                                    : AssetKind::Text;
      EXPECT_NE(bundle->LoadAsset(name, kind), nullptr) << name;
    }
  }
}

// The layout of docs/content-layout.md, packed as written: levels, dependencies and the packaged
// bundle come out as the document says.
TEST(PackTest, TheLayoutOfTheReferencePacksAsItSays) {
  TempDir dir;
  const std::string doc = test::ReadDoc("content-layout.md");
  const std::string layout = test::DocBlock(doc, "json");
  ASSERT_FALSE(layout.empty());
  for (const char* asset : {"dll.bytes", "text/strings.txt", "scenes/Menu.json", "scenes/World1.json", "text/bonus.txt"})
    dir.Write(std::string("resources/") + asset, "MainManager = {}");
  fs::create_directories(dir / "resources/textures");
  fs::copy_file(test::FixtureResources() / "ui/icon.png", dir / "resources/textures/logo.png");
  GenerateSigningKey(dir / "key.pem", dir / "key.pem.pub");
  PackOptions o{.resources = dir / "resources", .layout = dir.Write("layout.json", layout), .out = dir / "out",
                .version = "7", .appVersions = {"1.0"}, .servers = {"https://cdn.example.com/game"},
                .signingKey = dir / "key.pem"};
  Pack(o);
  const auto parsed = ParseManifest(SplitLines(ReadText(dir / "out/content/res/manifest_7.dat")));
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  std::vector<std::pair<std::string, int>> levels;
  for (const auto& item : parsed.items) levels.emplace_back(item->abFileName, item->level);
  EXPECT_EQ(levels, (std::vector<std::pair<std::string, int>>{
                        {"code.ab", 0}, {"common.ab", 0}, {"menu.ab", 1}, {"world/world1.ab", 2}, {"extra/bonus.ab", 3}}));
  ASSERT_EQ(parsed.items[4]->depResItemList.size(), 1u);
  EXPECT_EQ(parsed.items[4]->depResItemList[0]->abFileName, "common.ab");
  EXPECT_EQ(parsed.items[0]->resFileNameList[0], "Assets/Resources/dll.bytes");
  EXPECT_EQ(ReadText(dir / "out/package/http.dat"), "servers\nhttps://cdn.example.com/game\ncommon.ab\n");
  EXPECT_TRUE(fs::exists(dir / "out/package/common.ab"));
  EXPECT_TRUE(fs::exists(dir / "out/content/extra/bonus.ab"));
}

// The program itself: exit codes and messages as a script sees them.
TEST(PackTest, CommandLineReportsFaultsWithExitCode) {
  TempDir dir;
  const auto run = [&](const std::string& args, std::string* output = nullptr) {
    return RunCommand(PackProgram() + " " + args, output);
  };
  std::string out;
  EXPECT_EQ(run("--help", &out), 0);
  for (const char* option : {"--resources", "--layout", "--out", "--version", "--app-version", "--server",
                             "--server-name", "--sign-key", "--gen-key"})
    EXPECT_NE(out.find(option), std::string::npos) << option;

  const std::string key = (dir / "dev.pem").string();
  EXPECT_EQ(run("--gen-key " + key, &out), 0) << out;
  EXPECT_NE(out.find("public key (raw, hex): "), std::string::npos) << out;
  EXPECT_NE(run("--gen-key " + key, &out), 0);
  EXPECT_NE(out.find("exists already"), std::string::npos) << out;

  const std::string common = "--resources " + test::FixtureResources().string() + " --out " + (dir / "out").string() +
                             " --version 7 --app-version 1.0 --sign-key " + key;
  const std::string bad = dir.Write("bad.json", R"({"bundles": [{"name": "x.ab", "level": 0, "assets": ["nope"]}]})");
  EXPECT_EQ(run(common + " --layout " + bad, &out), 1);
  EXPECT_NE(out.find("hatchway-pack: error: "), std::string::npos) << out;
  EXPECT_NE(out.find("asset \"nope\" is not a file"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir / "out"));
  // A layout that never ends is refused, not read until memory runs out.
  EXPECT_EQ(run(common + " --layout /dev/zero", &out), 1);
  EXPECT_NE(out.find("hatchway-pack: error: /dev/zero: the layout file is larger than 64 MiB"), std::string::npos)
      << out;
  EXPECT_FALSE(fs::exists(dir / "out"));
  EXPECT_EQ(run("--resources x --layout y", &out), 2);
  EXPECT_NE(out.find("missing option(s): --out --version --app-version"), std::string::npos) << out;

  // Not a terminal: one plain line per step, no bar.
  EXPECT_EQ(run(common + " --layout " + test::FixtureLayout().string(), &out), 0) << out;
  EXPECT_NE(out.find("[1/7] bundle level.ab ("), std::string::npos) << out;
  EXPECT_NE(out.find("[7/7] version files\n"), std::string::npos) << out;
  EXPECT_EQ(out.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace hatchway

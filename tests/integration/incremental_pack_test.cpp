// Packing again: the same inputs give the same bytes, unchanged bundles keep their files and
// names, an unchanged tree writes nothing, and the watch packs each change into a new version.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "integration/file_text.h"
#include "integration/packed_fixture.h"
#include "pack/module_signer.h"
#include "pack/pack.h"
#include "pack/watch.h"
#include "support/eventually.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::ReadText;
using test::TempDir;

struct Stamp {
  std::int64_t mtime;
  ino_t inode;
  bool operator==(const Stamp&) const = default;
};

// Every file under folder, with its modification time and inode: what a rewrite changes.
std::map<std::string, Stamp> Stamps(const fs::path& folder) {
  std::map<std::string, Stamp> stamps;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    struct stat st {};
    ::stat(e.path().c_str(), &st);
    stamps[e.path().lexically_relative(folder).string()] = {st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec,
                                                            st.st_ino};
  }
  return stamps;
}

// The fixture content in a folder of its own, packed with bundles named by content.
struct Workspace {
  Workspace() {
    fs::copy(test::FixtureResources(), dir / "resources", fs::copy_options::recursive);
    GenerateSigningKey(dir / "key.pem", dir / "key.pem.pub");
    options.resources = dir / "resources";
    options.layout = test::FixtureLayout();
    options.out = dir / "out";
    options.version = "7";
    options.appVersions = {"1.0"};
    options.servers = {"http://127.0.0.1:1"};
    options.signingKey = dir / "key.pem";
    options.contentNames = true;
  }
  std::vector<std::string> Manifest(const std::string& version) const {
    return test::ReadLines(options.out / "content/res" / ("manifest_" + version + ".dat"));
  }
  TempDir dir;
  PackOptions options;
};

TEST(IncrementalPack, TheSameInputsGiveTheSameBytesWhateverTheFileTimes) {
  Workspace w;
  Pack(w.options);
  // A fresh output, the inputs' times moved: nothing is kept, all is built again.
  for (const auto& e : fs::recursive_directory_iterator(w.options.resources)) {
    if (e.is_regular_file()) fs::last_write_time(e.path(), fs::file_time_type::clock::now() - 1000h);
  }
  PackOptions again = w.options;
  again.out = w.dir / "again";
  std::this_thread::sleep_for(1100ms);  // zip times are in seconds
  Pack(again);
  std::size_t compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(w.options.out / "content")) {
    if (!e.is_regular_file()) continue;
    const fs::path other = again.out / "content" / e.path().lexically_relative(w.options.out / "content");
    EXPECT_EQ(ReadText(e.path()), ReadText(other)) << e.path();
    ++compared;
  }
  EXPECT_EQ(compared, 7u);
}

TEST(IncrementalPack, OnlyChangedBundlesAreRebuiltAndAnUnchangedTreeWritesNothing) {
  Workspace w;
  Pack(w.options);
  const auto before = Stamps(w.options.out);
  const auto folderTime = fs::last_write_time(w.options.out);
  EXPECT_TRUE(Pack(w.options).empty());
  EXPECT_EQ(Stamps(w.options.out), before);
  EXPECT_EQ(fs::last_write_time(w.options.out), folderTime);  // not even a staging folder came and went

  // One asset of the on-demand bundle changes: that bundle gets a new name, the rest keep theirs.
  w.dir.Write("resources/text/later.txt", "changed later\n");
  w.options.version = "8";
  const auto written = Pack(w.options);
  const auto v7 = w.Manifest("7"), v8 = w.Manifest("8");
  ASSERT_EQ(v7.size(), v8.size());
  std::vector<std::string> renamed;
  for (std::size_t i = 0; i < v7.size(); i += 5) {
    if (v7[i] != v8[i]) renamed.push_back(v8[i]);
  }
  ASSERT_EQ(renamed.size(), 1u);
  EXPECT_TRUE(renamed[0].starts_with("extra/ondemand.")) << renamed[0];
  EXPECT_EQ(written, (std::vector<std::string>{"content/" + renamed[0], "content/res/manifest_8.dat",
                                               "package/res/manifest_8.dat", "content/res/manifest_8.hashes",
                                               "package/res/manifest_8.hashes", "package/manifest_version.dat",
                                               "content/1.0.dat"}));
  const auto after = Stamps(w.options.out);
  for (const auto& [file, stamp] : before) {
    if (file.ends_with(".ab")) EXPECT_EQ(after.at(file), stamp) << file;
  }
}

TEST(IncrementalPack, TheWatchPacksAChangeIntoANewVersionAndSaysWhatChanged) {
  Workspace w;
  std::atomic<bool> stop{false};
  const fs::path saidFile = w.dir / "said.txt";
  std::FILE* said = std::fopen(saidFile.c_str(), "w");
  ASSERT_NE(said, nullptr);
  std::thread watch([&] { WatchAndPack(w.options, stop, {}, said); });
  const auto saysAfter = [&](std::size_t from, const std::string& text) {
    return test::Eventually([&] { return ReadText(saidFile).find(text, from) != std::string::npos; });
  };
  // The folders are watched from before the first pack on.
  EXPECT_TRUE(saysAfter(0, "hatchway-pack: watching"));
  w.dir.Write("resources/text/hello.txt", "hello again\n");
  EXPECT_TRUE(saysAfter(0, "hatchway-pack: content version 7.1: content/code."));
  // A save that changes nothing packed makes no version.
  const std::size_t mark = ReadText(saidFile).size();
  w.dir.Write("resources/text/hello.txt", "hello again\n");
  EXPECT_TRUE(saysAfter(mark, "hatchway-pack: nothing changed"));
  stop = true;
  watch.join();
  std::fclose(said);
  EXPECT_TRUE(fs::exists(w.options.out / "content/res/manifest_7.1.dat"));
  EXPECT_FALSE(fs::exists(w.options.out / "content/res/manifest_7.2.dat"));
  EXPECT_EQ(test::ReadLines(w.options.out / "content/1.0.dat").front(), "7.1");
  EXPECT_EQ(NextWatchVersion(w.options.out, "7"), "7.2");
  const std::string text = ReadText(saidFile);
  EXPECT_NE(text.find("hatchway-pack: changed text/hello.txt"), std::string::npos) << text;
}

}  // namespace
}  // namespace hatchway

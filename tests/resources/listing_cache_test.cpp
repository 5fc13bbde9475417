#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "platform/storage/atomic_file.h"
#include "resources/catalogue/folder_listing.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;
using test::AgeFolders;
using test::TempDir;

constexpr std::string_view kCache = "kept";

using Sizes = std::map<std::string, std::uint64_t>;

Sizes SizesOf(const SizedListing& listing) {
  Sizes sizes;
  for (const ListedFile& f : listing.files) EXPECT_TRUE(sizes.emplace(f.path, f.size).second) << f.path;
  return sizes;
}

void WriteAtomic(const fs::path& file, const std::string& text) {
  WriteFileAtomic(file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The one file of the cache folder.
fs::path CacheFile(const TempDir& dir) {
  const auto files = ListFilesRecursive(dir / kCache);
  EXPECT_EQ(files.size(), 1u);
  return dir / kCache / (files.empty() ? "" : files[0]);
}

class ListingCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("top.ab", "1");
    dir.Write("a/one.ab", "22");
    dir.Write("a/two.ab", "333");
    dir.Write("b/c/deep.ab", "4444");
    fs::create_directories(dir / "empty");
  }
  // Lists with the cache, trusting a folder however recently it changed: the tests change
  // nothing while a listing runs.
  SizedListing List() {
    SizedListing listing = ListFilesWithSizes(dir.path(), kCache, std::chrono::nanoseconds(0));
    EXPECT_EQ(listing.cacheError, "");
    return listing;
  }
  Sizes Actual() {
    Sizes sizes;
    for (const auto& f : ListFilesRecursive(dir.path())) {
      if (!f.starts_with(std::string(kCache) + "/")) sizes[f] = fs::file_size(dir / f);
    }
    return sizes;
  }

  TempDir dir;
  static constexpr std::size_t kFolders = 5;  // the top, a, b, b/c, empty
};

TEST_F(ListingCacheTest, TakesUnchangedFoldersFromTheCacheWithoutReadingThem) {
  const Sizes expected = {{"top.ab", 1}, {"a/one.ab", 2}, {"a/two.ab", 3}, {"b/c/deep.ab", 4}};
  SizedListing first = List();
  EXPECT_EQ(SizesOf(first), expected);
  EXPECT_EQ(first.foldersRead, kFolders);
  EXPECT_EQ(first.foldersKept, 0u);
  ASSERT_TRUE(fs::exists(CacheFile(dir)));
  const auto written = fs::last_write_time(CacheFile(dir));

  SizedListing again = List();
  EXPECT_EQ(SizesOf(again), expected);  // the cache's own folder is never listed
  EXPECT_EQ(again.foldersRead, 0u);
  EXPECT_EQ(again.foldersKept, kFolders);
  EXPECT_EQ(fs::last_write_time(CacheFile(dir)), written);  // nothing read, nothing written

  // What it cannot see: a file rewritten in place leaves its folder as it was.
  fs::resize_file(dir / "a/one.ab", 10);
  EXPECT_EQ(SizesOf(List()).at("a/one.ab"), 2u);

  // Without a cache name nothing is kept or taken.
  SizedListing plain = ListFilesWithSizes(dir.path());
  EXPECT_EQ(plain.foldersRead, kFolders + 1);  // the cache folder is an ordinary one then
  EXPECT_EQ(SizesOf(plain).at("a/one.ab"), 10u);
}

TEST_F(ListingCacheTest, ReadsAgainEveryFolderThatChanged) {
  List();
  struct Case {
    const char* what;
    std::function<void()> change;
    std::size_t read;  // folders read again
  };
  const std::vector<Case> cases = {
      {"a file added", [&] { dir.Write("a/three.ab", "55555"); }, 1},
      {"a file removed", [&] { fs::remove(dir / "a/two.ab"); }, 1},
      {"a file replaced by a rename with another size", [&] { WriteAtomic(dir / "b/c/deep.ab", "4"); }, 1},
      {"a file renamed into place over none", [&] { WriteAtomic(dir / "empty/new.ab", "66"); }, 1},
      {"a folder added", [&] { dir.Write("d/e.ab", "7"); }, 2},  // the top and the new one
      {"a folder removed", [&] { fs::remove_all(dir / "b"); }, 1},
      {"a file moved between folders", [&] { fs::rename(dir / "top.ab", dir / "a/top.ab"); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(List().foldersRead, 0u);
    c.change();
    const SizedListing changed = List();
    EXPECT_EQ(SizesOf(changed), Actual());
    EXPECT_EQ(changed.foldersRead, c.read);
    // What was read again is kept again.
    const SizedListing after = List();
    EXPECT_EQ(after.foldersRead, 0u);
    EXPECT_EQ(SizesOf(after), Actual());
  }
}

TEST_F(ListingCacheTest, ReadsAgainAFolderChangedTooRecentlyToTrust) {
  // Within one tick of the file clock a further change may keep a folder's stamp: a folder is
  // taken from the cache only once it had been left alone for a while when it was read.
  const auto list = [&] { return ListFilesWithSizes(dir.path(), kCache).foldersRead; };
  EXPECT_EQ(list(), kFolders);
  EXPECT_EQ(list(), kFolders);
  AgeFolders(dir.path());
  EXPECT_EQ(list(), kFolders);  // the stamps have changed since
  EXPECT_EQ(list(), 0u);
  dir.Write("a/three.ab", "55555");
  EXPECT_EQ(list(), 1u);
  EXPECT_EQ(list(), 1u);
  AgeFolders(dir / "a");
  EXPECT_EQ(list(), 1u);
  EXPECT_EQ(list(), 0u);
  EXPECT_EQ(SizesOf(ListFilesWithSizes(dir.path(), kCache)), Actual());
}

TEST_F(ListingCacheTest, IgnoresACacheThatIsDamagedCutShortOrNotOurs) {
  List();
  const fs::path file = CacheFile(dir);
  const std::string good = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  ASSERT_GT(good.size(), 48u);
  const auto changed = [&](std::size_t at, char value) {
    std::string bytes = good;
    bytes[at] = value;
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"cut short", good.substr(0, good.size() / 2)},
      {"header only", good.substr(0, 40)},
      {"one byte more", good + "x"},
      {"a byte of the listing changed", changed(good.size() - 3, static_cast<char>(good[good.size() - 3] ^ 1))},
      {"another format version", changed(8, static_cast<char>(good[8] + 1))},
      {"another kind of file", changed(0, 'X')},
      {"text", "top.ab 1\na/one.ab 2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << c.bytes;
    }
    // A file rewritten in place: only a fresh listing sees it.
    fs::resize_file(dir / "top.ab", c.bytes.size() % 7 + 10);
    const SizedListing listing = List();
    EXPECT_EQ(listing.foldersRead, kFolders);
    EXPECT_EQ(SizesOf(listing), Actual());
    EXPECT_EQ(List().foldersRead, 0u);  // kept anew
  }
  // A cache that cannot be written is only a slower next listing.
  fs::remove_all(dir / kCache);
  dir.Write(kCache, "a file where the folder should be");
  const SizedListing listing = ListFilesWithSizes(dir.path(), kCache);
  EXPECT_NE(listing.cacheError, "");
  EXPECT_EQ(SizesOf(listing), Actual());
}

}  // namespace
}  // namespace hatchway

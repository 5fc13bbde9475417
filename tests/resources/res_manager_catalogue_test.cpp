/*
 * Feeds manifests to ResManager::PrepareForAb and checks the catalogue it builds: the items in
 * record order, the asset lookup, the links between bundles, and which bundle files count as
 * present on disk. Manifests are put together from Record and Concat, and bundle files are written
 * into the temporary folders of the ResEngine fixture. ResManager keeps its state in static
 * members, so a test that prepares repeatedly calls Reset before each round. Refused manifests are
 * judged by the one error line they log and by the catalogue staying empty.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"
#include "integration/file_text.h"
#include "resources/res_manager.h"
#include "support/res_engine.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string kServer = "http://cdn.test/content";

// Five lines per bundle.
Lines Record(const std::string& file, const std::string& assets, const std::string& size, const std::string& level,
             const std::string& deps) {
  // The order is fixed: line k of record r, both from 0, stands at r * 5 + k. Numbers are passed
  // as text so that a test can also write malformed ones.
  return {file, assets, size, level, deps};
}

// Adds no separator or padding, so a part of fewer than five lines gives an incomplete record on
// purpose.
Lines Concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// One name per item in catalogue order, duplicates included.
std::vector<std::string> FileNames() {
  std::vector<std::string> names;
  for (const auto& item : ResManager::resItemList) names.push_back(item->abFileName);
  return names;
}

// The log capture lives as long as the test and gathers the messages of every round, unless a test
// clears it.
class CatalogueTest : public ::testing::Test {
 protected:
  test::ResEngine res;
  LogCapture log;
};

// A manifest that must be accepted, with the bundle names expected from it in order.
struct GoodCase {
  const char* what;
  Lines lines;
  std::vector<std::string> files;
};

TEST_F(CatalogueTest, ReadsRecordsOfFiveLines) {
  // The second record depends on index 0, the first one; dependencies count records from 0.
  const Lines two = Concat({Record("a.ab", "Assets/Resources/a.txt", "10", "0", ""),
                            Record("b.ab", "Assets/Resources/b.txt", "20", "3", "0")});
  // One empty line left over after the last full record is allowed, as splitting text that ends in
  // a line feed gives it: 11 lines are two records and that rest. Even a lone empty line is a
  // valid manifest with no records.
  const std::vector<GoodCase> cases = {
      {"ten lines", two, {"a.ab", "b.ab"}},
      {"ten lines and one empty line", Concat({two, {""}}), {"a.ab", "b.ab"}},
      {"empty text", {""}, {}},
      {"no lines", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResManager::Reset();
    ASSERT_TRUE(ResManager::PrepareForAb(kServer, c.lines, {}));
    EXPECT_TRUE(ResManager::isAbMode());
    EXPECT_EQ(FileNames(), c.files);
  }
  // The last case had no lines, so the list is empty again. The log was not cleared in between, so
  // the next check covers all four cases.
  ASSERT_EQ(ResManager::resItemList.size(), 0u);
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(CatalogueTest, FillsEveryFieldAndLinksDependenciesInListedOrder) {
  // The first record's "2,0" points forward to a record not yet read and back to itself, so links
  // can be resolved only once all the items exist. The second record's negative size is accepted
  // as it stands.
  const Lines lines = Concat({Record("a.ab", "Assets/Resources/a.txt", "10", "0", "2,0"),
                              Record("sub/b.ab", "Assets/Resources/b.txt,Assets/Resources/shared.txt", "-20", "3", ""),
                              Record("c.ab", "Assets/Resources/c.txt,Assets/Resources/shared.txt", "30", "1", "1")});
  ASSERT_TRUE(ResManager::PrepareForAb(kServer, lines, {}));
  ASSERT_EQ(ResManager::resItemList.size(), 3u);
  auto& a = *ResManager::resItemList[0];
  auto& b = *ResManager::resItemList[1];
  auto& c = *ResManager::resItemList[2];
  EXPECT_EQ(a.resFileNameList, (std::vector<std::string>{"Assets/Resources/a.txt"}));
  EXPECT_EQ(a.size, 10);
  EXPECT_EQ(b.size, -20);
  EXPECT_EQ(b.level, 3);
  // Dependencies are plain pointers to items that resItemList owns, in the order the line gives
  // them and not sorted.
  EXPECT_EQ(a.depResItemList, (std::vector<ResItem*>{&c, &a}));  // a later record, then itself
  EXPECT_TRUE(b.depResItemList.empty());
  EXPECT_EQ(c.depResItemList, (std::vector<ResItem*>{&b}));
  EXPECT_EQ(b.abUrl, kServer + "/sub/b.ab");
  EXPECT_EQ(ResManager::GetHttpUrl(), kServer);
  // An asset that two bundles list maps to the later one.
  EXPECT_EQ(ResManager::GetResItem("shared.txt").get(), &c);
  // Assets are looked up by their path below "Assets/Resources/", not by the full path the
  // manifest lists.
  EXPECT_EQ(ResManager::GetResItem("b.txt").get(), &b);
  EXPECT_EQ(ResManager::GetResItem("missing.txt"), nullptr);
}

TEST_F(CatalogueTest, RecordsOfOneFileNameTakeTheDependenciesOfTheLast) {
  // Records 0 and 1 share a name. Record 0 asks for record 2 and record 1 for record 0; the later
  // line wins for both, so each item ends up linked to item 0 and none to y.ab. The index still
  // means the record at that position, not the last one of that name.
  const Lines lines = Concat({Record("x.ab", "Assets/Resources/1", "1", "0", "2"),
                              Record("x.ab", "Assets/Resources/2", "1", "0", "0"), Record("y.ab", "Assets/Resources/3", "1", "0", "")});
  ASSERT_TRUE(ResManager::PrepareForAb(kServer, lines, {}));
  const auto& items = ResManager::resItemList;
  EXPECT_EQ(items[0]->depResItemList, (std::vector<ResItem*>{items[0].get()}));
  EXPECT_EQ(items[1]->depResItemList, (std::vector<ResItem*>{items[0].get()}));
}

TEST_F(CatalogueTest, LocatesBundlesInThePackageOrThePersistentFolder) {
  // The files hold one byte, as most of the records say. "other.ab.bak" must not pass for
  // "other.ab", and the last two differ in size from their records: 9 bytes against 1000, and 23
  // against 5.
  fs::create_directories(res.persistent() / "sub");
  std::ofstream(res.persistent() / "there.ab") << "x";
  std::ofstream(res.persistent() / "sub" / "deep.ab") << "x";
  std::ofstream(res.persistent() / "other.ab.bak") << "x";
  std::ofstream(res.persistent() / "short.ab") << "cut short";
  std::ofstream(res.persistent() / "long.ab") << "an older, longer bundle";
  const Lines lines = Concat({Record("shipped.ab", "", "1", "0", ""), Record("there.ab", "", "1", "0", ""),
                              Record("sub/deep.ab", "", "1", "0", ""), Record("other.ab", "", "1", "0", ""),
                              Record("sub/other.ab", "", "1", "0", ""), Record("there.ab", "", "1", "0", ""),
                              Record("short.ab", "", "1000", "0", ""), Record("long.ab", "", "5", "0", ""),
                              Record("there.ab", "", "2", "0", "")});
  // The third argument names the bundles that come with the package. A name in it that no record
  // has is accepted and adds no item.
  ASSERT_TRUE(ResManager::PrepareForAb(kServer, lines, {"shipped.ab", "not-in-manifest.ab"}));
  const std::string package = res.package().generic_string();
  const std::string persistent = res.persistent().generic_string();
  const auto& items = ResManager::resItemList;
  // Shipped: counted as present without looking at the file, which does not exist.
  EXPECT_EQ(items[0]->abFile, package + "/shipped.ab");
  EXPECT_TRUE(items[0]->abFileExists);
  EXPECT_EQ(items[1]->abFile, persistent + "/there.ab");
  EXPECT_TRUE(items[1]->abFileExists);
  EXPECT_EQ(items[2]->abFile, persistent + "/sub/deep.ab");
  EXPECT_TRUE(items[2]->abFileExists);
  // A missing bundle still gets its path in the persistent folder, though its flag is false.
  EXPECT_EQ(items[3]->abFile, persistent + "/other.ab");
  EXPECT_FALSE(items[3]->abFileExists);
  EXPECT_FALSE(items[4]->abFileExists);
  EXPECT_TRUE(items[5]->abFileExists);  // a second record of a present name
  // A file of another size than its record's is not that bundle: it is fetched again.
  EXPECT_FALSE(items[6]->abFileExists);
  EXPECT_FALSE(items[7]->abFileExists);
  // The size is compared for each record by itself: there.ab has one byte, so records 1 and 5 find
  // it, while this one asks for two.
  EXPECT_FALSE(items[8]->abFileExists);
}

TEST_F(CatalogueTest, KeepsItsListingAndStillCountsAFileOnlyAtItsRecordsSize) {
  const fs::path folder = res.persistent();
  // Replaces the file by a rename, which changes the folder's time stamp; that is what makes the
  // catalogue list the folder again.
  const auto write = [&](const std::string& name, const std::string& text) {
    WriteFileAtomic(folder / name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  };
  write("sub/short.ab", "cut");
  write("sub/good.ab", "12345");
  write("top.ab", "12345");
  const Lines lines = Concat({Record("sub/short.ab", "", "5", "0", ""), Record("sub/good.ab", "", "5", "0", ""),
                              Record("sub/later.ab", "", "5", "0", ""), Record("top.ab", "", "5", "0", "")});
  // Reset drops what is in memory, so each call shows what a new start would find from the disk
  // and the kept listing. The flags come in record order: short, good, later, top.
  const auto present = [&] {
    ResManager::Reset();
    EXPECT_TRUE(ResManager::PrepareForAb(kServer, lines, {}));
    std::vector<bool> found;
    for (const auto& item : ResManager::resItemList) found.push_back(item->abFileExists);
    return found;
  };
  // sub/short.ab has three bytes instead of five and sub/later.ab does not exist yet.
  const std::vector<bool> first = {false, true, false, true};
  EXPECT_EQ(present(), first);  // every file's size asked
  ASSERT_TRUE(fs::is_directory(folder / ResManager::keptFolder));
  // Once the folders are old, their listing is kept and then taken as it is: a file rewritten
  // in place, which nothing of ours does, is not seen.
  test::AgeFolders(folder);
  // Ageing changed the stamps, so this call lists the folders once more, and its listing is the
  // one kept for the next call.
  EXPECT_EQ(present(), first);
  fs::resize_file(folder / "sub/good.ab", 2);
  // sub/good.ab now has two bytes, yet the kept listing still says five: resizing a file does not
  // touch its folder's stamp.
  EXPECT_EQ(present(), first);

  // Renamed into place, as every download is: the folder is listed again.
  write("sub/short.ab", "12345");
  write("sub/later.ab", "12");
  write("sub/good.ab", "123");
  // The sizes are now 5, 2, 3 and 5 against records of 5 each, so only the first and the last
  // count.
  EXPECT_EQ(present(), (std::vector<bool>{true, false, false, true}));
  test::AgeFolders(folder);
  EXPECT_EQ(present(), (std::vector<bool>{true, false, false, true}));
  // Growing this file to five bytes changes the stamp of "sub", and the removal below changes that
  // of the top folder, so both changes are seen although the listing had been kept.
  write("sub/later.ab", "12345");
  fs::remove(folder / "top.ab");
  EXPECT_EQ(present(), (std::vector<bool>{true, false, true, false}));
  EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

// Earlier builds kept the listing in a folder whose name holds a line feed.
TEST_F(CatalogueTest, MovesTheListingOfEarlierBuildsIntoTheKeptFolder) {
  const fs::path folder = res.persistent();
  // The name begins like the kept folder's but is a file beside it, so the record must be
  // accepted: the reserved name is matched as a whole path component.
  const Lines lines = Record(".hatchway-like.ab", "", "1", "0", "");
  // The old folder must go in both cases: when the new one has yet to appear, and when it exists
  // already and so cannot simply be created by renaming the old one.
  for (bool keptExists : {false, true}) {
    SCOPED_TRACE(keptExists ? "kept folder there already" : "no kept folder yet");
    fs::remove_all(folder / ResManager::keptFolder);
    // Made anew each round, as the round before must have removed it.
    fs::create_directories(folder / ResManager::oldListingFolder);
    std::ofstream(folder / ResManager::oldListingFolder / "listing") << "old";
    if (keptExists) fs::create_directories(folder / ResManager::keptFolder);
    ResManager::Reset();
    ASSERT_TRUE(ResManager::PrepareForAb(kServer, lines, {}));
    EXPECT_FALSE(fs::exists(folder / ResManager::oldListingFolder));
    EXPECT_TRUE(fs::is_directory(folder / ResManager::keptFolder));
  }
}

// The hash list of lines for bundles of the given bytes, in record order.
BundleHashList HashesOf(const Lines& lines, const std::vector<std::string>& bodies) {
  // The digest covers the whole manifest text, so the lines are joined with line feeds between
  // them and none at the end.
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  const auto bytes = [](const std::string& s) { return std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); };
  BundleHashList list{Sha256Of(bytes(text)), {}};
  // The name is the first line of record r, at r * 5, while size and digest come from the body,
  // not from the record. Fewer bodies than records give a list that is too short, which a later
  // test uses.
  for (std::size_t r = 0; r < bodies.size(); ++r) list.bundles.push_back({lines[r * 5], bodies[r].size(), Sha256Of(bytes(bodies[r]))});
  return list;
}

TEST_F(CatalogueTest, WithAHashListOnlyTheListedBytesCountAndOnlyAChangedFileIsHashedAgain) {
  const fs::path folder = res.persistent();
  // Every record has size 5 and so have the bodies written below, so only the digests can tell
  // right bytes from wrong ones. c.ab is never written.
  const Lines lines = Concat({Record("a.ab", "", "5", "0", ""), Record("sub/b.ab", "", "5", "0", ""),
                              Record("c.ab", "", "5", "0", "")});
  const BundleHashList hashes = HashesOf(lines, {"aaaaa", "bbbbb", "ccccc"});
  const auto write = [&](const std::string& name, const std::string& text) {
    WriteFileAtomic(folder / name, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  };
  // Passes the hash list along, so a file of the right size is not enough to be present. Reset
  // makes each call rely on what the disk holds, the "verified" record included.
  const auto present = [&] {
    ResManager::Reset();
    EXPECT_TRUE(ResManager::PrepareForAb(kServer, lines, {}, &hashes));
    std::vector<bool> found;
    for (const auto& item : ResManager::resItemList) found.push_back(item->abFileExists);
    return found;
  };
  // One line per file hashed: a file trusted on its record is not read again.
  const auto checks = [&] { return test::ReadLines(folder / ResManager::keptFolder / "verified").size(); };

  write("a.ab", "aaaaa");     // the listed bytes, never verified (an earlier build's download)
  write("sub/b.ab", "BBBBB");  // the listed size, other bytes
  // Both files have the listed size, but only a.ab has the listed bytes. The one line expected
  // next is for a.ab; the file that failed adds none.
  EXPECT_EQ(present(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(checks(), 1u);
  EXPECT_EQ(present(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(checks(), 1u) << "nothing changed, nothing hashed";

  // Rewritten in place behind the catalogue's back, and then put right again.
  { std::ofstream(folder / "a.ab", std::ios::binary | std::ios::trunc) << "AAAAA"; }
  // a.ab still has five bytes, so neither its size nor its earlier line in the record may be
  // enough: the changed file has to be hashed again, and it fails.
  EXPECT_EQ(present(), (std::vector<bool>{false, false, false}));
  write("a.ab", "aaaaa");
  write("sub/b.ab", "bbbbb");
  EXPECT_EQ(present(), (std::vector<bool>{true, true, false}));
  // The first line for a.ab, then one more for each of the two files that match now: 1 + 2 = 3.
  EXPECT_EQ(checks(), 3u);

  // The same file with its modification time set back still shows its change time.
  const auto before = fs::last_write_time(folder / "a.ab");
  { std::ofstream(folder / "a.ab", std::ios::binary | std::ios::trunc) << "AAAAA"; }
  // Size and modification time are now those of the verified file. The system sets the change time
  // itself and offers no call to set it back, so that alone gives the rewrite away.
  fs::last_write_time(folder / "a.ab", before);
  EXPECT_EQ(present(), (std::vector<bool>{false, true, false}));

  // Without a list (content of an older packer) sizes are all there is.
  ResManager::Reset();
  ASSERT_TRUE(ResManager::PrepareForAb(kServer, lines, {}));
  // a.ab still holds "AAAAA", which counts here because its five bytes agree with the record.
  EXPECT_TRUE(ResManager::resItemList[0]->abFileExists);
}

TEST_F(CatalogueTest, RefusesAHashListThatDoesNotMatchTheManifest) {
  const Lines lines = Concat({Record("a.ab", "", "5", "0", ""), Record("b.ab", "", "5", "0", "")});
  // The second body has six bytes while its record says five; the digest of the manifest itself is
  // right, so the refusal must come from comparing the records.
  BundleHashList sizeDiffers = HashesOf(lines, {"aaaaa", "bbbbbb"});
  BundleHashList nameDiffers = HashesOf(lines, {"aaaaa", "bbbbb"});
  // Changed after the list was made, so the manifest digest still matches and only the name
  // differs.
  nameDiffers.bundles[1].name = "c.ab";
  // The first list is both of another manifest and one record short, and the error expected is
  // about the manifest: the digest is compared before the count. Records in these messages count
  // from 0, so "record 1" is the second.
  const struct {
    const char* what;
    BundleHashList list;
    const char* error;
  } cases[] = {
      {"of another manifest", HashesOf(Record("a.ab", "", "5", "0", ""), {"aaaaa"}), "the hash list is of another manifest"},
      {"a record short", HashesOf(lines, {"aaaaa"}), "the hash list has 1 records, the manifest 2"},
      {"another size", sizeDiffers, "hash list record 1 (\"b.ab\", 6 bytes) is not the manifest's (\"b.ab\", 5 bytes)"},
      {"another name", nameDiffers, "hash list record 1 (\"c.ab\", 5 bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResManager::Reset();
    log.Clear();
    // The manifest is good by itself; the hash list alone makes the whole call fail.
    EXPECT_FALSE(ResManager::PrepareForAb(kServer, lines, {}, &c.list));
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("跟踪ResManager.PrepareForAb ") + c.error)) << ::testing::PrintToString(log.Texts(LogLevel::Error));
    EXPECT_TRUE(ResManager::resItemList.empty());
  }
}

TEST_F(CatalogueTest, RemovesTemporaryFilesOfDeadWritersAndNeverCountsThem) {
  // A writer that has ended: its pid names no running process.
  const pid_t child = fork();
  // _exit leaves the child at once, without the exit handlers and buffered output it inherited
  // from the test process.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  // Until it is waited for, an ended child keeps its pid as a zombie and would still look like a
  // running process.
  waitpid(child, nullptr, 0);
  // The writer's pid is the part between the file name and the random digits. Both names have the
  // same form, so only whether that process runs decides which file goes.
  const std::string stale = ".a.ab." + std::to_string(child) + ".0123456789abcdef.part";
  const std::string live = ".b.ab." + std::to_string(getpid()) + ".0123456789abcdef.part";
  fs::create_directories(res.persistent() / "sub");
  std::ofstream(res.persistent() / "sub" / stale) << "half";
  std::ofstream(res.persistent() / live) << "half";
  // Two records name the temporary files themselves, to show that even a direct mention does not
  // make one count as a bundle.
  const Lines lines = Concat({Record("sub/a.ab", "", "1", "0", ""), Record("sub/" + stale, "", "1", "0", ""),
                              Record(live, "", "1", "0", "")});
  ASSERT_TRUE(ResManager::PrepareForAb(kServer, lines, {}));
  EXPECT_FALSE(fs::exists(res.persistent() / "sub" / stale));
  EXPECT_TRUE(fs::exists(res.persistent() / live));  // its writer still runs
  EXPECT_FALSE(ResManager::resItemList[0]->abFileExists);
  EXPECT_FALSE(ResManager::resItemList[1]->abFileExists);
}

TEST_F(CatalogueTest, WithoutAServerStaysOutOfBundleMode) {
  // Having no server is not an error: the call succeeds, but the record passed along is not taken
  // in.
  ASSERT_TRUE(ResManager::PrepareForAb(std::nullopt, Record("a.ab", "Assets/Resources/a.txt", "1", "0", ""), {}));
  EXPECT_FALSE(ResManager::isAbMode());
  EXPECT_FALSE(ResManager::GetHttpUrl().has_value());
  EXPECT_TRUE(ResManager::resItemList.empty());
  EXPECT_TRUE(ResManager::resDict.empty());
}

// A manifest that must be refused, with the beginning of its message; the rest of the log text is
// left open.
struct BadCase {
  const char* what;
  Lines lines;
  std::string error;  // what the error line says
};

TEST_F(CatalogueTest, RefusesAMalformedManifestNamingTheLine) {
  const Lines good = Record("a.ab", "Assets/Resources/a.txt", "10", "0", "");
  const std::vector<BadCase> cases = {
      {"size not a number", Concat({good, Record("b.ab", "x", "ten", "0", "")}), "manifest line 8: size \"ten\""},
      {"size too large", Record("b.ab", "x", "99999999999", "0", ""), "manifest line 3: size"},
      {"size with a space", Record("b.ab", "x", " 1", "0", ""), "manifest line 3: size"},
      {"level not a number", Record("b.ab", "x", "1", "", ""), "manifest line 4: level \"\""},
      {"dependency not a number", Concat({good, Record("b.ab", "x", "1", "0", "0,one")}),
       "manifest line 10: dependency \"one\""},
      {"empty dependency", Concat({good, Record("b.ab", "x", "1", "0", "0,")}), "manifest line 10: dependency \"\""},
      {"dependency past the end", Concat({good, Record("b.ab", "x", "1", "0", "2")}),
       "manifest line 10: dependency 2 names no record"},
      {"negative dependency", Record("b.ab", "x", "1", "0", "-1"), "manifest line 5: dependency -1 names no record"},
      {"three lines of a record", Concat({good, {"b.ab", "x", "1"}}), "manifest line 6: incomplete record: 3 of 5"},
      {"one line past the records", Concat({good, {"b.ab"}}), "manifest line 6: incomplete record: 1 of 5"},
      {"two empty lines at the end", Concat({good, {"", ""}}), "manifest line 6: incomplete record: 2 of 5"},
      {"name climbing out", Record("../evil.ab", "x", "1", "0", ""), "manifest line 1: bundle file name \"../evil.ab\""},
      {"absolute name", Record("/etc/evil.ab", "x", "1", "0", ""), "manifest line 1: bundle file name"},
      {"name climbing in the middle", Concat({good, Record("a/../../evil.ab", "x", "1", "0", "")}),
       "manifest line 6: bundle file name"},
      {"empty name", Record("", "x", "1", "0", ""), "manifest line 1: bundle file name"},
      {"the kept folder", Record(".hatchway", "x", "1", "0", ""),
       "manifest line 1: bundle file name \".hatchway\" lies in \".hatchway\", the catalogue's own folder"},
      {"inside the kept folder", Concat({good, Record(".hatchway/verified", "x", "1", "0", "")}),
       "manifest line 6: bundle file name \".hatchway/verified\" lies in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResManager::Reset();
    log.Clear();
    EXPECT_FALSE(ResManager::PrepareForAb(kServer, c.lines, {}));
    const auto errors = log.Texts(LogLevel::Error);
    // Exactly one error: reading ends in a single message, not one for each consequence.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("跟踪ResManager.PrepareForAb " + c.error), std::string::npos) << errors[0];
    // Refused as a whole: nothing of it is kept and the state is as before.
    EXPECT_FALSE(ResManager::isAbMode());
    EXPECT_TRUE(ResManager::resItemList.empty());
    EXPECT_TRUE(ResManager::resDict.empty());
  }
}

// Large enough to be read in pieces on several threads; what crosses pieces must come out as
// reading in order gives it.
Lines LargeManifest(std::size_t records) {
  Lines lines;
  for (std::size_t r = 0; r < records; ++r) {
    const std::string n = std::to_string(r);
    std::string assets = "Assets/Resources/a" + n + ".txt";
    // The same asset in an early and a late record, far enough apart to fall into different
    // pieces; the later record must win.
    if (r == 100 || r == records - 100) assets += ",Assets/Resources/shared.txt";
    // Each record depends on the one before it, and the first on the last, so links cross every
    // border between pieces, both backwards and forwards.
    std::string deps = r == 0 ? std::to_string(records - 1) : std::to_string(r - 1);
    // Two records share the name "dup.ab", one near each end; the others are spread over 50
    // folders, so record 7 is "g7/b7.ab".
    const std::string name = r == 5 || r == records - 5 ? "dup.ab" : "g" + std::to_string(r % 50) + "/b" + n + ".ab";
    if (r == records - 5) deps = "1,2";
    // The size is the record's own index, so a test can tell from an item which record it came
    // from.
    for (auto& line : Record(name, assets, n, "0", deps)) lines.push_back(std::move(line));
  }
  return lines;
}

TEST_F(CatalogueTest, ALargeManifestComesOutAsReadingInOrderGivesIt) {
  constexpr std::size_t kRecords = 20000;
  // Each of its record's size; "dup.ab" of its first record's.
  for (const auto& [name, size] : {std::pair{"g7/b7.ab", 7}, {"dup.ab", 5}, {"g9/b19959.ab", 19959}}) {
    // "dup.ab" has no folder of its own, so its parent is the persistent folder itself.
    fs::create_directories((res.persistent() / name).parent_path());
    std::ofstream(res.persistent() / name) << std::string(size, 'x');
  }
  const Lines lines = LargeManifest(kRecords);
  ASSERT_TRUE(ResManager::PrepareForAb(kServer, lines, {"g3/b3.ab"}));
  const auto& items = ResManager::resItemList;
  ASSERT_EQ(items.size(), kRecords);
  for (std::size_t r = 0; r < kRecords; ++r) {
    ASSERT_EQ(items[r]->abUrl, kServer + "/" + items[r]->abFileName);
    ASSERT_EQ(items[r]->size, static_cast<int>(r));
    ASSERT_EQ(ResManager::GetResItem("a" + std::to_string(r) + ".txt"), items[r]);
  }
  // One asset for each record, and the shared one counted once: 20001.
  EXPECT_EQ(ResManager::resDict.size(), kRecords + 1);
  EXPECT_EQ(ResManager::GetResItem("shared.txt"), items[kRecords - 100]);  // the later one
  EXPECT_EQ(items[0]->depResItemList, (std::vector<ResItem*>{items[kRecords - 1].get()}));
  // Record 5 asked for record 4, but it shares its name with record 19995, whose "1,2" applies to
  // both.
  const std::vector<ResItem*> lastDupDeps{items[1].get(), items[2].get()};
  EXPECT_EQ(items[5]->depResItemList, lastDupDeps);
  EXPECT_EQ(items[kRecords - 5]->depResItemList, lastDupDeps);
  std::vector<std::size_t> present;
  for (std::size_t r = 0; r < kRecords; ++r) {
    if (items[r]->abFileExists) present.push_back(r);
  }
  // Record 3 counts because it is shipped; 5, 7 and 19959 have files of their size. Record 19995
  // is "dup.ab" too but says 19995 bytes where the file has 5, so it is absent.
  EXPECT_EQ(present, (std::vector<std::size_t>{3, 5, 7, kRecords - 41}));
  EXPECT_EQ(items[3]->abFile, res.package().generic_string() + "/g3/b3.ab");

  // One line to overwrite in the good manifest, at index record * 5 + line.
  struct Fault {
    std::size_t record, line;  // line of the record, from 0
    std::string text;
  };
  // The earliest fault is named, though a later piece may have found its own first.
  const std::vector<std::vector<Fault>> cases = {
      {{kRecords - 10, 2, "x"}, {kRecords / 2, 3, "y"}},
      {{kRecords - 10, 4, "z"}, {3, 2, "x"}},
  };
  for (const auto& faults : cases) {
    Lines bad = lines;
    std::size_t first = lines.size();
    for (const auto& f : faults) {
      bad[f.record * 5 + f.line] = f.text;
      first = std::min(first, f.record * 5 + f.line);
    }
    ResManager::Reset();
    log.Clear();
    EXPECT_FALSE(ResManager::PrepareForAb(kServer, bad, {}));
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("manifest line " + std::to_string(first + 1) + ":"), std::string::npos) << errors[0];
    EXPECT_TRUE(ResManager::resItemList.empty());
  }
}

TEST_F(CatalogueTest, PathHelpersJoinTheApplicationFolders) {
  EXPECT_EQ(ResManager::GetStreamingPath("res/manifest_1.dat"), res.package().generic_string() + "/res/manifest_1.dat");
  // Backslashes in a path come out as forward slashes.
  EXPECT_EQ(ResManager::GetPersistentPath("a\\b.ab"), res.persistent().generic_string() + "/a/b.ab");
  EXPECT_EQ(ResManager::GetDataPath("x"), res.data().generic_string() + "/x");
}

TEST_F(CatalogueTest, ConvertsAssetPathsAndKeepsThoseWithCommon) {
  // One call drops the extension, the other keeps it and puts "Assets/Resources/" in front. Each
  // has its own cache, with the path as given for its key.
  EXPECT_EQ(ResManager::GetResourcesPath("UI/Common/Icon.png"), "UI/Common/Icon");
  EXPECT_EQ(ResManager::GetABResourcesPath("UI/Common/Icon.png"), "Assets/Resources/UI/Common/Icon.png");
  EXPECT_EQ(ResManager::resourcesPathDict.at("UI/Common/Icon.png"), "UI/Common/Icon");
  EXPECT_EQ(ResManager::ABresourcesPathDict.at("UI/Common/Icon.png"), "Assets/Resources/UI/Common/Icon.png");
  // A kept string is what later calls return, whatever the cache holds.
  ResManager::resourcesPathDict["UI/Common/Icon.png"] = "kept";
  EXPECT_EQ(ResManager::GetResourcesPath("UI/Common/Icon.png"), "kept");

  // Only the extension of the last component is cut; the dot in the folder "v1.2" stays.
  EXPECT_EQ(ResManager::GetResourcesPath("ui/v1.2/icon.png"), "ui/v1.2/icon");
  EXPECT_EQ(ResManager::GetResourcesPath("ui/readme"), "ui/readme");  // no extension: kept whole
  EXPECT_EQ(ResManager::GetABResourcesPath("ui/readme"), "Assets/Resources/ui/readme");
  // The paths without "Common" were converted but not kept, so each cache still has its one entry.
  EXPECT_EQ(ResManager::resourcesPathDict.size(), 1u);
  EXPECT_EQ(ResManager::ABresourcesPathDict.size(), 1u);
}

}  // namespace
}  // namespace hatchway

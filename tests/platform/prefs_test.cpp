/*
 * Checks a typed key-value store kept in an SQLite file, through its public calls and the files it
 * leaves on disk. The fixture gives a test a folder and a path in it, and the test opens the store
 * there itself. Where persistence matters, one Prefs is destroyed before another opens the same
 * path. Failures are provoked from outside, with a missing folder, a garbage file or triggers
 * added over a second connection, and are seen in exceptions, captured log lines and the failure
 * counter.
 */
#include "platform/storage/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

#include "support/temp_dir.h"

namespace hatchway {
namespace {

using test::TempDir;

class PrefsTest : public ::testing::Test {
 protected:
  TempDir dir;
  // Must stay below dir: members are initialised in declaration order, and this initialiser reads
  // dir.
  std::filesystem::path file = dir / kPrefsFileName;
};

TEST_F(PrefsTest, ValuesRoundTripAndSurviveReopening) {
  const std::pair<std::string, int> ints[] = {{"COUNT_AD_REWARD", 3}, {"zero", 0}, {"min", INT_MIN}, {"max", INT_MAX}};
  // An empty value must come back as "", not as the default, so stored-but-empty differs from
  // absent. The explicit length 3 keeps the NUL and the "b" after it; without it the string would
  // end at "a".
  const std::pair<std::string, std::string> strings[] = {
      {"user_id", "5f1c0a9e-77b2-4c1e-9d0e-0d3c7b0b8a11"},
      {"LANG", "zh_CN"},
      {"empty", ""},
      {"text", "多语言 العربية\n\ttabs"},
      {"nul", std::string("a\0b", 3)},
      {"long", std::string(100000, 'x')},
  };
  {
    // The inner scope closes this store, so the reads further down come from the file and not from
    // this object's memory.
    Prefs prefs(file);
    for (const auto& [key, value] : ints) prefs.SetInt(key, value);
    for (const auto& [key, value] : strings) prefs.SetString(key, value);
    prefs.SetInt("COUNT_AD_BANNER", 1);
    prefs.SetInt("COUNT_AD_BANNER", 2);  // overwrites
  }
  Prefs prefs(file);
  // The default 7 is none of the stored values, so a lost key shows even for "zero", which a
  // default of 0 would hide.
  for (const auto& [key, value] : ints) EXPECT_EQ(prefs.GetInt(key, 7), value) << key;
  for (const auto& [key, value] : strings) EXPECT_EQ(prefs.GetString(key, "default"), value) << key;
  EXPECT_EQ(prefs.GetInt("COUNT_AD_BANNER"), 2);
}

TEST_F(PrefsTest, AbsentKeysAndTheOtherTypeGiveTheDefault) {
  Prefs prefs(file);
  EXPECT_FALSE(prefs.HasKey("SETTING_BGMUSIC"));
  EXPECT_EQ(prefs.GetInt("SETTING_BGMUSIC", 1), 1);
  EXPECT_EQ(prefs.GetInt("SETTING_BGMUSIC"), 0);
  EXPECT_EQ(prefs.GetString("LANG", "en_US"), "en_US");
  EXPECT_EQ(prefs.GetString("LANG"), "");

  prefs.SetInt("number", 12);
  prefs.SetString("digits", "12");  // text that looks like a number stays text
  EXPECT_TRUE(prefs.HasKey("number"));
  EXPECT_TRUE(prefs.HasKey("digits"));
  EXPECT_EQ(prefs.GetString("number", "d"), "d");
  EXPECT_EQ(prefs.GetInt("digits", -1), -1);
  EXPECT_EQ(prefs.GetString("digits"), "12");

  prefs.SetString("number", "now text");  // a key takes the type of its last write
  // The integer 12 must not stay readable beside the text: a key holds one value of one type.
  EXPECT_EQ(prefs.GetInt("number", -1), -1);
  EXPECT_EQ(prefs.GetString("number"), "now text");
  EXPECT_FALSE(prefs.HasKey("Number"));

  prefs.DeleteKey("number");
  // Deleting an absent key is not a failed write; the counter is still 0 at the end.
  prefs.DeleteKey("never there");
  EXPECT_FALSE(prefs.HasKey("number"));
  EXPECT_EQ(prefs.GetString("number", "gone"), "gone");
  EXPECT_EQ(prefs.GetString("digits"), "12");
  EXPECT_EQ(prefs.failedWrites(), 0u);
}

TEST_F(PrefsTest, KeysAreDataNeverSql) {
  const std::string keys[] = {
      "it's",
      "\"quoted\"",
      "x'); DROP TABLE prefs; --",
      "' OR '1'='1",
      "%",
      "",
  };
  Prefs prefs(file);
  prefs.SetString("other", "kept");
  int n = 0;
  // The keys get the numbers 1 to 6, so two keys that ended up in one row would show as a wrong
  // value.
  for (const auto& key : keys) prefs.SetInt(key, ++n);
  n = 0;
  for (const auto& key : keys) EXPECT_EQ(prefs.GetInt(key), ++n) << key;
  EXPECT_FALSE(prefs.HasKey("it"));
  // As a LIKE pattern "_" would match the stored one-character key "%", so this shows that keys
  // are compared exactly.
  EXPECT_FALSE(prefs.HasKey("_"));
  EXPECT_EQ(prefs.GetString("other"), "kept");
}

TEST_F(PrefsTest, OpeningWhatCannotBeOpenedThrowsWithThePath) {
  const auto missing = dir / "no-such-folder" / kPrefsFileName;
  try {
    Prefs prefs(missing);
    ADD_FAILURE() << "opened " << missing;
  } catch (const PrefsError& e) {
    EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
}

TEST_F(PrefsTest, AFileThatIsNoDatabaseIsMovedAsideWithItsJournalAndAFreshOneMade) {
  // The content has to be non-empty: SQLite accepts a zero-length file as a new, empty database.
  const std::string garbage(8192, 'g');
  dir.Write(kPrefsFileName, garbage);
  dir.Write(std::string(kPrefsFileName) + "-wal", "stale journal");
  // SQLite finds its side files by name, so this leftover would be paired with the file moved to
  // ".broken".
  dir.Write(std::string(kPrefsFileName) + ".broken-shm", "from an older move");
  LogCapture log;
  {
    Prefs prefs(file);
    EXPECT_EQ(prefs.GetInt("COUNT_AD_OPEN", -1), -1);
    prefs.SetInt("COUNT_AD_OPEN", 1);
  }
  EXPECT_EQ(Prefs(file).GetInt("COUNT_AD_OPEN"), 1);
  // One line for both openings: the second found a valid database and moved nothing.
  ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "moved aside to " + file.string() + ".broken"));
  std::ifstream moved(dir / "prefs.sqlite.broken");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(moved), {}), garbage);
  // The old journal is gone from beside the new file, and none is left beside the moved one.
  for (const auto& f : std::filesystem::directory_iterator(dir.path())) {
    std::ifstream in(f.path());
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(in), {}), "stale journal") << f.path();
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.sqlite.broken-shm"));
}

TEST_F(PrefsTest, AFailingWriteIsAnErrorLineAndCountedAndChangesNothing) {
  Prefs prefs(file);
  prefs.SetInt("COUNT_AD_OPEN", 4);
  // Another connection makes every write fail, whoever runs the test.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // Triggers are part of the schema, so they also bind the connection that prefs already holds.
  // Both UPDATE and INSERT are covered because COUNT_AD_OPEN has a row and user_id has none.
  // RAISE(ABORT) undoes the statement and supplies the text "refused" expected in the log line.
  ASSERT_EQ(sqlite3_exec(other,
                         "CREATE TRIGGER refuse BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                         "CREATE TRIGGER refuse_new BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                         "CREATE TRIGGER refuse_gone BEFORE DELETE ON prefs BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);

  LogCapture log;
  prefs.SetInt("COUNT_AD_OPEN", 5);
  prefs.SetString("user_id", "u");
  prefs.DeleteKey("COUNT_AD_OPEN");
  EXPECT_EQ(prefs.failedWrites(), 3u);
  EXPECT_EQ(log.Texts(LogLevel::Error).size(), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefs " + file.string() + ": cannot write COUNT_AD_OPEN: refused"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot write user_id"));
  // The 4 written before the triggers stands: neither the 5 nor the deletion took effect.
  EXPECT_EQ(prefs.GetInt("COUNT_AD_OPEN"), 4);
  EXPECT_FALSE(prefs.HasKey("user_id"));
}

}  // namespace
}  // namespace hatchway

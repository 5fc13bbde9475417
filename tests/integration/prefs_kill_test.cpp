#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

#include "platform/storage/prefs.h"
#include "support/killed_child.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

std::string Key(std::uint64_t i) { return "key '" + std::to_string(i) + "'"; }

// Up to a few pages, so that a commit takes a while and the log fills and is checkpointed.
std::string Text(std::uint64_t i) { return std::string(512 + i % 8192, static_cast<char>('a' + i % 26)) + std::to_string(i); }

std::string IntegrityCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    result = sqlite3_step(check) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0))
                                                : sqlite3_errmsg(db);
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return result;
}

// Write i holds i as an integer when even and as text when odd.
void ExpectWritten(const Prefs& prefs, const std::vector<std::uint64_t>& writes) {
  for (const std::uint64_t i : writes) {
    if (i % 2 == 0) {
      ASSERT_EQ(prefs.GetInt(Key(i), -1), static_cast<int>(i)) << i;
    } else {
      ASSERT_EQ(prefs.GetString(Key(i)), Text(i)) << i;
    }
  }
}

TEST(PrefsKill, AKilledWriterLosesAtMostTheWriteInFlight) {
  test::TempDir dir;
  const auto file = dir / kPrefsFileName;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);

  std::vector<std::uint64_t> reported;
  std::uint64_t next = 0;
  int last = -1;
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::uint64_t first = next;
    // Write i first sets "last" to i, then key i.
    const auto child = test::RunAndKill(std::chrono::microseconds(200 + random() % 25000), [&](const test::Report& report) {
      Prefs prefs(file);
      for (std::uint64_t i = first;; ++i) {
        prefs.SetInt("last", static_cast<int>(i));
        if (i % 2 == 0) {
          prefs.SetInt(Key(i), static_cast<int>(i));
        } else {
          prefs.SetString(Key(i), Text(i));
        }
        report(i);
      }
    });
    ASSERT_TRUE(child.killed);
    for (std::size_t k = 0; k < child.reports.size(); ++k) ASSERT_EQ(child.reports[k], first + k);
    const std::uint64_t inFlight = first + child.reports.size();

    Prefs prefs(file);  // first, as the child may have died before it made the file
    ASSERT_EQ(IntegrityCheck(file), "ok");
    ExpectWritten(prefs, child.reports);
    const int now = prefs.GetInt("last", -1);
    EXPECT_GE(now, child.reports.empty() ? last : static_cast<int>(inFlight - 1));
    EXPECT_LE(now, static_cast<int>(inFlight));
    last = now;
    reported.insert(reported.end(), child.reports.begin(), child.reports.end());
    next = inFlight + 1;  // the write in flight may or may not have landed: never check it
  }
  EXPECT_GT(reported.size(), 50u) << "the children hardly wrote before they were killed";
  ExpectWritten(Prefs(file), reported);  // later kills took nothing from earlier rounds
}

}  // namespace
}  // namespace hatchway

#include "platform/storage/prefs.h"

#include <sqlite3.h>

#include <climits>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/core/log.h"

namespace hatchway {

namespace {

// STRICT with ANY keeps what was stored as it was (the text "12" never reads as the integer 12),
// and the check keeps the two kinds a key can hold.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value ANY NOT NULL CHECK (typeof(value) IN ('integer', 'text'))"
    ") STRICT, WITHOUT ROWID";

// A writer waits this long for another connection to the same file before the write fails.
constexpr int kBusyTimeoutMs = 2000;

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

struct StatementCloser {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

// Resets the statement and drops its bindings when a use of it ends, also by an exception.
class Use {
 public:
  explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
  ~Use() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

 private:
  sqlite3_stmt* statement_;
};

// The file is there but holds something else: moved aside rather than failing every start.
class NotADatabase : public PrefsError {
 public:
  using PrefsError::PrefsError;
};

constexpr const char* kJournalSuffixes[] = {"", "-wal", "-shm"};

}  // namespace

struct Prefs::Impl {
  std::string path;
  // Before the statements, so that it closes after them, also when opening fails part way.
  std::unique_ptr<sqlite3, ConnectionCloser> connection;
  sqlite3* db = nullptr;
  Statement select;
  Statement upsert;
  Statement remove;
  std::size_t failedWrites = 0;

  explicit Impl(const std::filesystem::path& file);

  std::string Describe(const std::string& what) const { return "Prefs " + path + ": " + what + ": " + sqlite3_errmsg(db); }

  [[noreturn]] void Fail(const std::string& what) const {
    if ((sqlite3_errcode(db) & 0xff) == SQLITE_NOTADB) throw NotADatabase(Describe(what));
    throw PrefsError(Describe(what));
  }

  void Exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail("cannot open");
  }

  Statement Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      Fail("cannot open");
    }
    return Statement(statement);
  }

  void BindKey(sqlite3_stmt* statement, const std::string& key) {
    if (sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
      Fail("cannot use key");
    }
  }

  // Runs fn on the row of key, if there is one; returns whether there was.
  template <typename Fn>
  bool Read(const std::string& key, Fn&& fn) {
    Use use(select.get());
    BindKey(select.get(), key);
    const int step = sqlite3_step(select.get());
    if (step == SQLITE_DONE) return false;
    if (step != SQLITE_ROW) Fail("cannot read " + key);
    fn(select.get());
    return true;
  }

  // One statement outside any transaction: SQLite commits it on its own.
  template <typename BindValue>
  void Write(sqlite3_stmt* statement, const std::string& key, BindValue&& bindValue) {
    Use use(statement);
    if (sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK ||
        bindValue(statement) != SQLITE_OK || sqlite3_step(statement) != SQLITE_DONE) {
      ++failedWrites;
      Log::Error(Describe("cannot write " + key));
    }
  }
};

namespace {

void MoveAside(const std::filesystem::path& file) {
  for (const char* suffix : kJournalSuffixes) {
    std::filesystem::path from = file, to = file;
    from += suffix;
    to += std::string(".broken") + suffix;
    std::error_code ec;
    if (!std::filesystem::exists(from, ec)) {
      std::filesystem::remove(to, ec);  // no stale journal beside the moved file
      continue;
    }
    std::filesystem::rename(from, to, ec);
    if (ec) throw PrefsError("Prefs " + file.string() + ": not a database, and cannot move it aside: " + ec.message());
  }
}

}  // namespace

Prefs::Prefs(const std::filesystem::path& file) {
  try {
    impl_ = std::make_unique<Impl>(file);
  } catch (const NotADatabase& e) {
    MoveAside(file);
    Log::Error(std::string(e.what()) + "; moved aside to " + file.string() + ".broken, starting with fresh preferences");
    impl_ = std::make_unique<Impl>(file);
  }
}

Prefs::Impl::Impl(const std::filesystem::path& file) : path(file.string()) {
  const int opened = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  connection.reset(db);
  if (opened != SQLITE_OK) {
    // Without a handle SQLite has no message of its own to give.
    if (!db) throw PrefsError("Prefs " + path + ": cannot open: " + sqlite3_errstr(opened));
    Fail("cannot open");
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // WAL appends each commit to the log with write(), so once a write has returned it is in the
  // kernel and survives the death of this process; a write cut short leaves an incomplete frame
  // that the checksums make SQLite ignore. NORMAL syncs only at checkpoints: a power cut may
  // take back the last commits but never damages the file, and writes on the main thread do
  // not wait for the disk.
  {
    Statement mode = Prepare("PRAGMA journal_mode=WAL");
    if (sqlite3_step(mode.get()) != SQLITE_ROW) Fail("cannot open");
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
    if (!name || std::string(name) != "wal") {
      throw PrefsError("Prefs " + path + ": cannot open: the file system does not allow a WAL journal");
    }
  }
  Exec("PRAGMA synchronous=NORMAL");
  Exec(kSchema);
  select = Prepare("SELECT value FROM prefs WHERE key = ?1");
  upsert = Prepare(
      "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  remove = Prepare("DELETE FROM prefs WHERE key = ?1");
}

Prefs::~Prefs() = default;

int Prefs::GetInt(const std::string& key, int defaultValue) const {
  int value = defaultValue;
  impl_->Read(key, [&](sqlite3_stmt* row) {
    if (sqlite3_column_type(row, 0) != SQLITE_INTEGER) return;
    const sqlite3_int64 stored = sqlite3_column_int64(row, 0);
    if (stored >= INT_MIN && stored <= INT_MAX) value = static_cast<int>(stored);
  });
  return value;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) const {
  std::string value = defaultValue;
  impl_->Read(key, [&](sqlite3_stmt* row) {
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    value.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
  });
  return value;
}

void Prefs::SetInt(const std::string& key, int value) {
  impl_->Write(impl_->upsert.get(), key, [&](sqlite3_stmt* statement) { return sqlite3_bind_int64(statement, 2, value); });
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  impl_->Write(impl_->upsert.get(), key, [&](sqlite3_stmt* statement) {
    return sqlite3_bind_text64(statement, 2, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  });
}

bool Prefs::HasKey(const std::string& key) const {
  return impl_->Read(key, [](sqlite3_stmt*) {});
}

void Prefs::DeleteKey(const std::string& key) {
  impl_->Write(impl_->remove.get(), key, [](sqlite3_stmt*) { return SQLITE_OK; });
}

std::size_t Prefs::failedWrites() const { return impl_->failedWrites; }

}  // namespace hatchway

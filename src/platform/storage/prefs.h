#pragma once
// The preferences store: integers and strings by key in one SQLite file. Every write is its own
// transaction, so a process killed while writing loses at most that write, never the file. One
// thread at a time.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace hatchway {

inline constexpr const char* kPrefsFileName = "prefs.sqlite";

class PrefsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Prefs {
 public:
  // Opens or creates the file (its folder must exist); throws PrefsError when it cannot. A file
  // that is not a database is moved aside to <file>.broken (with its journal files), with an
  // error line, and a fresh one is made: otherwise no start would get past it.
  explicit Prefs(const std::filesystem::path& file);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // A key holds one value; reading it as the other type gives the default. A failing read
  // throws PrefsError. A failing write (read-only or locked file, full disk) is an error line
  // and leaves the stored value as it was; callers go on, the run counts it.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;
  // Removes key; an absent key is no error. A failing delete counts as a failed write.
  void DeleteKey(const std::string& key);
  // Writes that failed since the file was opened.
  std::size_t failedWrites() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace hatchway

#pragma once
// The preferences store: integers and strings by key in one SQLite file. Every write is its own
// transaction, so a process killed while writing loses at most that write, never the file. One
// thread at a time.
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
  // Opens or creates the file (its folder must exist); throws PrefsError when it cannot.
  explicit Prefs(const std::filesystem::path& file);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // A key holds one value; reading it as the other type gives the default. A failing read or
  // write throws PrefsError.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetInt(const std::string& key, int value);
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace hatchway

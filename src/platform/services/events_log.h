#pragma once
// What the desktop stand-ins of the outside services were asked to do: one JSON object a line,
// {"kind":"analytics","id":"LoadVersion:Start:1.0","t":1.25}, with "t" the unscaled time in
// seconds. Each line is flushed as it is written, so a crash loses nothing already logged.
// Thread-safe: the app-services completion appends from a background thread.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace hatchway {

// In the persistent data folder.
inline constexpr const char* kEventsLogFileName = "events.jsonl";

class EventsLog {
 public:
  // Seconds for "t"; called on the appending thread, so it must be safe on any thread.
  using TimeSource = std::function<double()>;
  // Fields of one event in the order they are written; "t" follows them.
  using Fields = std::vector<std::pair<std::string, std::string>>;

  // Appends to file (created when absent); throws std::runtime_error when it cannot be opened.
  // Without a time source, "t" is the real time since the log was opened, which is what the
  // engine's unscaled time is in a real-time run.
  explicit EventsLog(const std::filesystem::path& file, TimeSource now = {});

  // A line that cannot be written (full disk, file-size limit) is an error line and counted; the
  // next event tries again.
  void Append(const Fields& fields);
  // Lines that could not be written since the log was opened.
  std::size_t failedWrites() const;

 private:
  std::filesystem::path file_;
  TimeSource now_;
  mutable std::mutex mu_;
  std::ofstream out_;
  std::size_t failedWrites_ = 0;
};

}  // namespace hatchway

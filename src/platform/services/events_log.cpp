/*
 * Writes events as JSON lines to an append-only file, one mutex guarding the clock, the stream and
 * the failure count.
 */
#include "platform/services/events_log.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/log.h"

namespace hatchway {

EventsLog::EventsLog(const std::filesystem::path& file, TimeSource now)
    : file_(file), now_(std::move(now)), out_(file, std::ios::app | std::ios::binary) {
  if (!out_) throw std::runtime_error("cannot open the events log " + file.string());
  if (!now_) {
    // start lives inside the closure and is set once, here, so "t" counts from the opening.
    now_ = [start = std::chrono::steady_clock::now()] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
  }
}

void EventsLog::Append(const Fields& fields) {
  std::string line;
  {
    std::lock_guard lock(mu_);
    nlohmann::ordered_json event;
    for (const auto& [key, value] : fields) event[key] = value;
    // Read under the lock, so times follow the order of the lines.
    event["t"] = now_();
    // Ids come from game code; bytes that are not UTF-8 are replaced rather than lose the line.
    line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out_ << line << '\n';
    out_.flush();
    if (out_) return;
    // The stream stays failed until cleared, and later writes would fail with it.
    out_.clear();
    ++failedWrites_;
  }
  // Reached only after a failed write, with the lock already released.
  Log::Error("EventsLog " + file_.string() + ": cannot write the event " + line);
}

std::size_t EventsLog::failedWrites() const {
  std::lock_guard lock(mu_);
  return failedWrites_;
}

}  // namespace hatchway

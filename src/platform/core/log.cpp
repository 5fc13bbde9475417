/*
 * Passes each line to one process-wide sink, which callers can swap. Write looks the sink up under
 * a lock, while LogCapture installs itself as the sink when built and puts the previous one back
 * when destroyed. Captures that overlap must therefore end in reverse order of creation, or a sink
 * bound to a destroyed capture would be put back.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace hatchway {

namespace {
std::mutex& SinkMutex() {
  // Built on first use, so logging already works while other files' statics are being initialised.
  static std::mutex mu;
  return mu;
}
Log::Sink& CurrentSink() {
  static Log::Sink sink = &Log::DefaultSink;
  return sink;
}
}  // namespace

void Log::DefaultSink(LogLevel level, const std::string& text) {
  std::FILE* out = level == LogLevel::Info ? stdout : stderr;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

void Log::Write(LogLevel level, std::string_view text) {
  Sink sink;
  {
    std::lock_guard lock(SinkMutex());
    sink = CurrentSink();
  }
  // Called on a copy with the lock released, so a sink may itself log or call SetSink without
  // deadlock; an empty sink drops the line.
  if (sink) sink(level, std::string(text));
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  auto previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

LogCapture::LogCapture(bool echo) : echo_(echo) {
  previous_ = Log::SetSink([this](LogLevel level, const std::string& text) {
    {
      std::lock_guard lock(mu_);
      lines_.push_back({level, text});
    }
    if (echo_) Log::DefaultSink(level, text);
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(mu_);
  return lines_;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::lock_guard lock(mu_);
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard lock(mu_);
  for (const auto& l : lines_)
    if (l.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mu_);
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard lock(mu_);
  lines_.clear();
}

}  // namespace hatchway

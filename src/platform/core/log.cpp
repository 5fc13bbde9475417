#include "platform/core/log.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace hatchway {

namespace {

using Clock = std::chrono::steady_clock;

// A line that comes again and again (an error in every frame, a recursion logging at each level)
// is written a few times, then counted, and the count told when another line comes, every so
// often, when the sink changes and at exit.
constexpr std::size_t kRepeatsWritten = 5;
constexpr auto kRepeatsToldEvery = std::chrono::seconds(10);

struct Repeats {
  LogLevel level = LogLevel::Info;
  std::string text;
  std::size_t inARow = 0;
  std::size_t untold = 0;  // left out since the last count told
  Clock::time_point told;
};

std::mutex& SinkMutex() {
  static std::mutex mu;
  return mu;
}
Log::Sink& CurrentSink() {
  static Log::Sink sink = &Log::DefaultSink;
  return sink;
}
// Held while a line is written: the count of repeats and the order of lines.
std::mutex& WriteMutex() {
  static std::mutex mu;
  return mu;
}
Repeats& LastLine() {
  static Repeats repeats;
  return repeats;
}

void Emit(LogLevel level, const std::string& text) {
  Log::Sink sink;
  {
    std::lock_guard lock(SinkMutex());
    sink = CurrentSink();
  }
  if (sink) sink(level, text);
}

void TellRepeats(Repeats& r) {
  if (r.untold == 0) return;
  Emit(r.level, "(the line above came " + std::to_string(r.untold) + " more times)");
  r.untold = 0;
  r.told = Clock::now();
}

void TellRepeatsAtExit() {
  std::lock_guard lock(WriteMutex());
  TellRepeats(LastLine());
}

}  // namespace

void Log::DefaultSink(LogLevel level, const std::string& text) {
  std::FILE* out = level == LogLevel::Info ? stdout : stderr;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

void Log::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(WriteMutex());
  Repeats& r = LastLine();
  if (r.inARow > 0 && level == r.level && text == r.text) {
    if (++r.inARow <= kRepeatsWritten) return Emit(level, r.text);
    if (r.untold++ == 0 && r.inARow == kRepeatsWritten + 1) {
      r.told = Clock::now();
      static const bool atExit = (std::atexit(TellRepeatsAtExit), true);
      (void)atExit;
    }
    if (Clock::now() - r.told >= kRepeatsToldEvery) TellRepeats(r);
    return;
  }
  TellRepeats(r);
  r.level = level;
  r.text.assign(text);
  r.inARow = 1;
  Emit(level, r.text);
}

void Log::Flush() {
  std::lock_guard lock(WriteMutex());
  TellRepeats(LastLine());
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard write(WriteMutex());
  TellRepeats(LastLine());
  LastLine() = Repeats{};  // a new sink starts with no line before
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

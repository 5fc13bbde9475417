#pragma once
// Plain log lines at three levels. The texts are the system's own: no prefix, no time stamp.
// A line that comes more than 5 times in a row is then counted instead of written, and the count
// told on a line of its own ("(the line above came N more times)") when another line comes,
// every 10 s, on Flush, when the sink changes and at exit.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace hatchway {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);
  // Tells the count of repeats left out so far.
  static void Flush();

  // Replaces the sink; returns the previous one. The default writes information to stdout,
  // warnings and errors to stderr.
  static Sink SetSink(Sink sink);
  static void DefaultSink(LogLevel level, const std::string& text);
};

// Captures every line written while it lives (tests).
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  std::vector<std::string> Texts(LogLevel level) const;
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  void Clear();

 private:
  mutable std::mutex mu_;
  std::vector<Line> lines_;
  Log::Sink previous_;
  bool echo_;
};

}  // namespace hatchway

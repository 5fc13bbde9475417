#pragma once
// Faults that hatchway-serve injects for tests, each for the request paths matching a glob
// pattern (fnmatch, "*" also crosses "/"), matched against the path as requested.
#include <optional>
#include <string>
#include <vector>

namespace hatchway {

struct FaultRules {
  struct Delay {
    int ms;
    std::string pattern;  // empty: every path
  };
  struct Status {
    int code;
    std::string pattern;
  };

  struct Cut {
    int bytes;  // of the body, after any range
    std::string pattern;
  };

  std::vector<Delay> delays{};          // wait before answering
  std::vector<Status> statuses{};       // answer with this error status instead
  std::vector<std::string> truncate{};  // announce the full length, send the first half, close
  std::vector<std::string> close{};     // announce the full length, close before the body
  std::vector<std::string> reset{};     // announce the full length, send the first half, reset (RST)
  std::vector<Cut> cutAfter{};          // announce the full length, send the first bytes, close
  std::vector<Cut> stallAfter{};        // send the first bytes, then nothing until the server stops

  // "MS" or "MS:PATTERN"; "CODE:PATTERN" with CODE 400 to 599. Throw std::invalid_argument.
  static Delay ParseDelay(const std::string& text);
  static Status ParseStatus(const std::string& text);
  // "BYTES:PATTERN"; option names the switch in the message.
  static Cut ParseCut(const std::string& text, const std::string& option);

  // The first matching rule of each kind counts.
  std::optional<int> DelayFor(const std::string& path) const;
  std::optional<int> StatusFor(const std::string& path) const;
  bool Truncates(const std::string& path) const;
  bool Closes(const std::string& path) const;
  bool Resets(const std::string& path) const;
  std::optional<int> CutAfter(const std::string& path) const;
  std::optional<int> StallAfter(const std::string& path) const;
};

}  // namespace hatchway

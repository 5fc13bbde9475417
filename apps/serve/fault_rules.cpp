/*
 * Turns the text of fault options into rules and answers which of them apply to a request path.
 * The parsers split at the first colon, so a pattern may itself contain colons, and they throw on
 * a bad number or a missing pattern. The lookups only read the rule lists, in the order they were
 * filled, and keep no state between requests.
 */
#include "serve/fault_rules.h"

#include <fnmatch.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <stdexcept>

namespace hatchway {

namespace {

// The empty case serves a delay given without a pattern. With flags 0, wildcards match a leading
// dot as well.
bool Matches(const std::string& pattern, const std::string& path) {
  return pattern.empty() || ::fnmatch(pattern.c_str(), path.c_str(), 0) == 0;
}

// The whole of text as a decimal number within [min, max].
std::optional<int> Number(std::string_view text, int min, int max) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is not a digit without reporting an error, so
  // "12x" would pass as 12 if end were not compared. Empty text and overflow do set error.
  if (error != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
  return value;
}

bool AnyMatches(const std::vector<std::string>& patterns, const std::string& path) {
  return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) { return Matches(p, path); });
}

}  // namespace

FaultRules::Delay FaultRules::ParseDelay(const std::string& text) {
  const auto colon = text.find(':');
  const auto ms = Number(std::string_view(text).substr(0, colon), 0, 3'600'000);
  const std::string pattern = colon == std::string::npos ? "" : text.substr(colon + 1);
  if (!ms || (colon != std::string::npos && pattern.empty())) {
    throw std::invalid_argument("--delay wants MS or MS:PATTERN (MS up to 3600000), not \"" + text + "\"");
  }
  return {*ms, pattern};
}

FaultRules::Status FaultRules::ParseStatus(const std::string& text) {
  const auto colon = text.find(':');
  const auto code = Number(std::string_view(text).substr(0, colon), 400, 599);
  // "404" has no colon and "404:" has its colon at 3 with size 4, so both are refused: an empty
  // pattern would match every path.
  if (!code || colon == std::string::npos || colon + 1 == text.size()) {
    throw std::invalid_argument("--status wants CODE:PATTERN with CODE 400 to 599, not \"" + text + "\"");
  }
  return {*code, text.substr(colon + 1)};
}

FaultRules::Cut FaultRules::ParseCut(const std::string& text, const std::string& option) {
  const auto colon = text.find(':');
  const auto bytes = Number(std::string_view(text).substr(0, colon), 0, std::numeric_limits<int>::max());
  if (!bytes || colon == std::string::npos || colon + 1 == text.size()) {
    throw std::invalid_argument(option + " wants BYTES:PATTERN, not \"" + text + "\"");
  }
  return {*bytes, text.substr(colon + 1)};
}

namespace {

std::optional<int> FirstCut(const std::vector<FaultRules::Cut>& cuts, const std::string& path) {
  for (const auto& c : cuts)
    if (Matches(c.pattern, path)) return c.bytes;
  return std::nullopt;
}

}  // namespace

std::optional<int> FaultRules::CutAfter(const std::string& path) const { return FirstCut(cutAfter, path); }

std::optional<int> FaultRules::StallAfter(const std::string& path) const { return FirstCut(stallAfter, path); }

std::optional<int> FaultRules::DelayFor(const std::string& path) const {
  for (const auto& d : delays)
    if (Matches(d.pattern, path)) return d.ms;
  return std::nullopt;
}

std::optional<int> FaultRules::StatusFor(const std::string& path) const {
  for (const auto& s : statuses)
    if (Matches(s.pattern, path)) return s.code;
  return std::nullopt;
}

bool FaultRules::Truncates(const std::string& path) const { return AnyMatches(truncate, path); }
bool FaultRules::Closes(const std::string& path) const { return AnyMatches(close, path); }
bool FaultRules::Resets(const std::string& path) const { return AnyMatches(reset, path); }

}  // namespace hatchway

/*
 * Scans text once from front to back to cut it, copying the pieces, so results do not depend on
 * the caller's buffer.
 */
#include "launch/text_lines.h"

#include <algorithm>
#include <cctype>

namespace hatchway {

std::string Trim(std::string_view text) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto b = std::find_if_not(text.begin(), text.end(), blank);
  // The backward search stops at b, so text of white space alone gives an empty string.
  auto e = std::find_if_not(text.rbegin(), std::string_view::const_reverse_iterator(b), blank).base();
  return std::string(b, e);
}

std::vector<std::string> SplitLines(std::string_view text) {
  // Starting with one line means even empty text yields one, so ParseServerList and
  // ReadVersionAnswer may call front() unchecked.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

std::vector<std::string> CutAtLineFeeds(std::string_view text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0;;) {
    const auto end = text.find('\n', at);
    lines.emplace_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) return lines;
    at = end + 1;
  }
}

}  // namespace hatchway

/*
 * Builds the names used by the version check and validates what a server answers. The version
 * becomes part of a file path, so it is checked before anything is returned.
 */
#include "launch/version_answer.h"

#include <algorithm>

#include "launch/text_lines.h"
#include "platform/storage/paths.h"
#include "resources/res_manager.h"

#include "platform/core/guid.h"

namespace hatchway {

std::string ManifestName(const std::string& version) {
  return std::string(ResManager::manifestNamePrefix) + version + ".dat";
}

std::string VersionRequestUrl(const std::string& baseUrl, const std::string& appVersion) {
  return baseUrl + "/rs_" + NewGuid() + "_re/" + appVersion + ".dat";
}

std::optional<VersionAnswer> ReadVersionAnswer(const std::string& text, std::string& why) {
  const auto lines = SplitLines(text);
  const std::string& version = lines.front();
  if (version.empty()) {
    why = "its first line is empty";
    return std::nullopt;
  }
  // Taking each byte as unsigned keeps UTF-8 bytes above 0x7f from counting as negative and being
  // refused.
  if (std::any_of(version.begin(), version.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
    why = "its first line holds control characters";
    return std::nullopt;
  }
  if (!IsSafeRelativePath(ManifestName(version))) {
    why = "its version would put the manifest outside its folder";
    return std::nullopt;
  }
  // "12" alone gives server "cs"; "12" followed by a line "eu1" gives "eu1".
  return VersionAnswer{version, lines.size() >= 2 ? lines[1] : "cs"};
}

std::string HostLabel(const std::string& baseUrl) {
  const auto slashes = baseUrl.find("//");
  const auto from = slashes == std::string::npos ? 0 : slashes + 2;
  const auto dot = baseUrl.find('.', from);
  if (dot != std::string::npos) return baseUrl.substr(from, dot - from);
  const auto end = baseUrl.find_first_of(":/", from);
  return baseUrl.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

}  // namespace hatchway

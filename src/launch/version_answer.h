#pragma once
// What the version check takes from a content server: the version file's lines, the name of
// the manifest they lead to, and the host label that analytics reports.
#include <optional>
#include <string>

namespace hatchway {

struct VersionAnswer {
  std::string version;  // line 1, unchanged
  std::string server;   // line 2, or "cs"
};

// The manifest of a content version, relative to a server or a data folder.
std::string ManifestName(const std::string& version);
// Where a server answers with the version file of an app version: under a new GUID each time.
std::string VersionRequestUrl(const std::string& baseUrl, const std::string& appVersion);

// nullopt, with the reason in why, for an answer that names no usable version: an empty line 1,
// one with control characters, or one whose manifest path would leave its folder. A portal page
// or an empty body must not pass for a version.
std::optional<VersionAnswer> ReadVersionAnswer(const std::string& text, std::string& why);

// The part of a base URL after its first "//" up to its first "."; a URL without a "." there
// gives its whole host (up to a ":", "/" or the end).
std::string HostLabel(const std::string& baseUrl);

}  // namespace hatchway

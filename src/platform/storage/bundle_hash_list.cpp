/*
 * Writes and reads the text form of a signed hash list. SignedHashListPart builds the lines to be
 * signed, and HashListText adds the signature made over them. ParseHashList reads the text back
 * line by line and returns signedPart as a view into the caller's text, which must therefore
 * outlive the result. It does not check the signature against that part; this is left to the
 * caller.
 */
#include "platform/storage/bundle_hash_list.h"

#include <charconv>

namespace hatchway {

namespace {

constexpr std::string_view kHeader = "hatchway-hashes 1";
constexpr std::string_view kManifest = "manifest ";
constexpr std::string_view kSignature = "signature ";

std::optional<BundleHash> ParseRecord(std::string_view line) {
  const auto space = line.find(' ');
  if (space == std::string_view::npos) return std::nullopt;
  auto digest = Sha256FromHex(line.substr(0, space));
  if (!digest) return std::nullopt;
  line.remove_prefix(space + 1);
  BundleHash record;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), record.size);
  // The end of the line is tested before *end is read, as end may point past the view. A size too
  // large for 64 bits shows in ec.
  if (ec != std::errc() || end == line.data() || end == line.data() + line.size() || *end != ' ') return std::nullopt;
  // The name is the rest of the line, so it may hold spaces: after the digest, "1024 a b.bundle"
  // gives size 1024 and name "a b.bundle".
  record.name = std::string(end + 1, line.data() + line.size());
  if (record.name.empty()) return std::nullopt;
  record.sha256 = *digest;
  return record;
}

}  // namespace

std::string HashListNameFor(std::string_view manifestName) {
  std::string_view stem = manifestName;
  if (stem.ends_with(".dat")) stem.remove_suffix(4);
  return std::string(stem) + ".hashes";
}

std::string SignedHashListPart(const BundleHashList& list) {
  std::string text = std::string(kHeader) + "\n" + std::string(kManifest) + ToHex(list.manifest) + "\n";
  // These exact bytes are what gets signed, so changing a space or the order here makes existing
  // signatures fail.
  for (const auto& b : list.bundles) text += ToHex(b.sha256) + " " + std::to_string(b.size) + " " + b.name + "\n";
  return text;
}

std::string HashListText(const BundleHashList& list, std::span<const std::uint8_t, 64> signature) {
  return SignedHashListPart(list) + std::string(kSignature) + ToHex(signature) + "\n";
}

std::optional<ParsedHashList> ParseHashList(std::string_view text, std::string& why) {
  ParsedHashList parsed;
  std::size_t at = 0;
  std::size_t lineNumber = 0;
  auto next = [&](std::string_view& line) {
    const auto feed = text.find('\n', at);
    // A last line without its line feed counts as missing, so a text cut short is refused.
    if (feed == std::string_view::npos) return false;
    line = text.substr(at, feed - at);
    at = feed + 1;
    ++lineNumber;
    return true;
  };
  auto fail = [&](const std::string& what) {
    why = "line " + std::to_string(lineNumber) + ": " + what;
    return std::nullopt;
  };
  std::string_view line;
  if (!next(line) || line != kHeader) return fail("not a hash list (\"" + std::string(kHeader) + "\" expected)");
  if (!next(line) || !line.starts_with(kManifest)) return fail("\"manifest <SHA-256>\" expected");
  auto manifest = Sha256FromHex(line.substr(kManifest.size()));
  if (!manifest) return fail("the manifest's SHA-256 is not 64 hex digits");
  parsed.list.manifest = *manifest;
  for (;;) {
    // Taken before the line is read, so signedPart ends right before the signature line.
    const std::size_t start = at;
    if (!next(line)) {
      ++lineNumber;
      return fail("unsigned: no \"signature\" line");
    }
    if (line.starts_with(kSignature)) {
      if (!FromHex(line.substr(kSignature.size()), parsed.signature)) {
        return fail("the signature is not 128 hex digits");
      }
      // The signature does not cover what follows it, so nothing may.
      if (at != text.size()) return fail("text after the signature");
      parsed.signedPart = text.substr(0, start);
      return parsed;
    }
    auto record = ParseRecord(line);
    if (!record) return fail("\"<SHA-256> <size> <file name>\" expected");
    parsed.list.bundles.push_back(std::move(*record));
  }
}

}  // namespace hatchway

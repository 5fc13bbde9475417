/*
 * Reads a bundle layout and checks it while building the Layout, throwing a PackError at the first
 * fault. The text is read under a size limit and parsed, then each bundle is taken in file order:
 * its JSON shape first, then its name, then its assets against the disk. Two maps kept across the
 * bundles catch names and assets used twice. Dependencies are checked last, when every bundle name
 * is known.
 */
#include "pack/layout.h"

#include <fstream>
#include <limits>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "pack/pack_error.h"
#include "platform/storage/paths.h"

namespace hatchway {
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Being noreturn, it lets the code after a check rely on what was checked without a return of its
// own. The message reads "where: what".
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw PackError(where + ": " + what); }

// Read as unsigned char: where char is signed, the bytes of UTF-8 text from 0x80 up would be
// negative and count as below 0x20.
bool HasControl(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return true;
  return false;
}

// Without this a misspelt optional key such as "dependancies" would be ignored and its default
// used with nothing said.
void CheckKeys(const json& j, const std::set<std::string>& known, const std::string& where) {
  for (const auto& [key, value] : j.items())
    if (!known.count(key)) Fail(where, "unknown key " + Quote(key));
}

// A missing key gives an empty list, but a key that is there with null is refused, as null is not
// an array.
std::vector<std::string> StringList(const json& j, const char* key, const std::string& where) {
  std::vector<std::string> out;
  if (!j.contains(key)) return out;
  const json& list = j[key];
  if (!list.is_array()) Fail(where, Quote(key) + " must be an array of strings");
  for (const auto& e : list) {
    if (!e.is_string()) Fail(where, Quote(key) + " must be an array of strings");
    out.push_back(e.get<std::string>());
  }
  return out;
}

BundleSpec ParseBundle(const json& j, const std::string& where) {
  if (!j.is_object()) Fail(where, "a bundle must be a JSON object");
  CheckKeys(j, {"name", "level", "assets", "dependencies", "package"}, where);
  BundleSpec b;
  // Read before the other fields so that their error messages can name the bundle.
  if (!j.contains("name") || !j["name"].is_string()) Fail(where, "a bundle needs a string \"name\"");
  b.name = j["name"].get<std::string>();
  // A large unsigned number would read as a negative signed one: compare it as what it is.
  const json* level = j.contains("level") ? &j["level"] : nullptr;
  // 18446744073709551615 read as signed would be -1 and pass. The parser stores numbers without a
  // minus sign as unsigned and negative ones as signed, hence the two branches. 3.0 is a
  // floating-point number and fails both, and a missing level fails through the null pointer.
  const bool inRange =
      level && (level->is_number_unsigned()
                    ? level->get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()
                    : level->is_number_integer() &&
                          level->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                          level->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max());
  if (!inRange) Fail(where + " " + Quote(b.name), "needs an integer \"level\" of 32 bits");
  b.level = static_cast<std::int32_t>(j["level"].get<std::int64_t>());
  b.assets = StringList(j, "assets", where + " " + Quote(b.name));
  b.dependencies = StringList(j, "dependencies", where + " " + Quote(b.name));
  if (j.contains("package")) {
    if (!j["package"].is_boolean()) Fail(where + " " + Quote(b.name), "\"package\" must be true or false");
    b.package = j["package"].get<bool>();
  }
  return b;
}

void CheckBundleName(const std::string& name, const std::string& where) {
  bool safe = IsSafeRelativePath(name);
  // Checks the name part by part: "ui/common.ab" gives "ui" from 0 to 2, then "common.ab" from 3
  // to the end. The <= lets a trailing "/" yield an empty last part, which IsUrlSafeName refuses,
  // as it does the one in "a//b".
  for (std::size_t start = 0; safe && start <= name.size();) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    safe = IsUrlSafeName(std::string_view(name).substr(start, end - start));
    start = end + 1;
  }
  if (!safe) {
    Fail(where, "bundle name " + Quote(name) +
                    " is not a safe relative path of letters, digits and \"._+-\" (no \"..\", not absolute)");
  }
  if (!name.ends_with(".ab")) Fail(where, "bundle name " + Quote(name) + " must end in \".ab\"");
}

// Asset paths become zip entry names and manifest fields: "," separates them there. A symbolic
// link may lead anywhere; what it leads to must lie in the folder too, or a file from elsewhere
// on the machine would be shipped to every player. realRoot: the folder with links resolved.
void CheckAsset(const std::string& asset, const fs::path& resources, const fs::path& realRoot,
                const std::string& where) {
  // Tested on the text alone, before the path is joined to the folder and looked up on disk.
  if (!IsSafeRelativePath(asset) || HasControl(asset) || asset.find(',') != std::string::npos) {
    Fail(where, "asset path " + Quote(asset) + " is not a safe relative path (no \"..\", not absolute, no \",\")");
  }
  std::error_code ec;
  // canonical follows every link and fails if the file does not exist, so one message covers a
  // missing file and something that is not a regular file.
  const fs::path real = fs::canonical(resources / asset, ec);
  if (ec || !fs::is_regular_file(real, ec)) {
    Fail(where, "asset " + Quote(asset) + " is not a file in " + resources.string());
  }
  const fs::path inside = real.lexically_relative(realRoot);
  // With the root /srv/res, /srv/res/ui/a.png gives ui/a.png, while /srv/other/x gives ../other/x.
  // The first path element is compared as a whole, so a file named "..a" is not mistaken for a way
  // out.
  if (inside.empty() || *inside.begin() == "..") {
    Fail(where, "asset " + Quote(asset) + " leads out of the resources folder, to " + real.string());
  }
  const std::uintmax_t size = fs::file_size(real, ec);
  if (ec || size > kMaxAssetSize) {
    Fail(where, "asset " + Quote(asset) + " is larger than the player loads from a bundle (" +
                    std::to_string(kMaxAssetSize) + " bytes)");
  }
}

// The whole layout file, read in pieces up to kMaxLayoutSize (it might be a device or a pipe).
std::string ReadLayoutText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw PackError(file.string() + ": cannot read the layout file");
  std::string text;
  char piece[65536];
  // The last piece is usually short, which makes read fail although bytes arrived; gcount lets the
  // body take them. The next read gets none and ends the loop.
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    text.append(piece, static_cast<std::size_t>(in.gcount()));
    // Tested after every piece, so an endless device is given up at most 64 KiB past the limit
    // instead of filling the memory.
    if (text.size() > kMaxLayoutSize) {
      Fail(file.string(), "the layout file is larger than " + std::to_string(kMaxLayoutSize >> 20) + " MiB");
    }
  }
  // The loop ends alike at the end of the file and on a read error; only bad() tells them apart,
  // and without it a partly read file would go on to the parser.
  if (in.bad()) throw PackError(file.string() + ": cannot read the layout file");
  return text;
}

}  // namespace

bool IsUrlSafeName(std::string_view name) {
  // The leading dot rules out "." and ".." as well as hidden names.
  if (name.empty() || name.front() == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '+' || c == '-';
    if (!ok) return false;
  }
  return true;
}

Layout LoadLayout(const fs::path& file, const fs::path& resources) {
  const std::string source = file.string();
  json root;
  try {
    // Only parse errors are caught here; a PackError from reading the file passes through with its
    // own message.
    root = json::parse(ReadLayoutText(file));
  } catch (const json::parse_error& e) {
    Fail(source, std::string("not valid JSON: ") + e.what());
  }
  if (!root.is_object()) Fail(source, "the layout must be a JSON object with \"bundles\"");
  CheckKeys(root, {"bundles"}, source);
  if (!root.contains("bundles") || !root["bundles"].is_array() || root["bundles"].empty()) {
    Fail(source, "\"bundles\" must be a non-empty array");
  }
  std::error_code ec;
  // Resolved once for all assets. CheckAsset compares resolved paths, so if the folder itself were
  // reached through a link and left unresolved, its own files would seem to lie outside it.
  const fs::path realRoot = fs::canonical(resources, ec);
  if (ec || !fs::is_directory(realRoot, ec)) Fail(resources.string(), "the resources folder does not exist");

  Layout layout;
  std::map<std::string, std::size_t> bundleIndex;
  std::map<std::string, std::string> assetOwner;
  for (std::size_t i = 0; i < root["bundles"].size(); ++i) {
    BundleSpec b = ParseBundle(root["bundles"][i], source + ": bundles[" + std::to_string(i) + "]");
    const std::string where = source + ": bundle " + Quote(b.name);
    CheckBundleName(b.name, source + ": bundles[" + std::to_string(i) + "]");
    if (!bundleIndex.emplace(b.name, i).second) Fail(where, "is defined twice");
    if (b.assets.empty()) Fail(where, "holds no assets");
    for (const auto& asset : b.assets) {
      CheckAsset(asset, resources, realRoot, where);
      // emplace keeps the first owner when the asset is already known, so the stored name tells a
      // repeat within this bundle from a clash with an earlier one.
      const auto [it, added] = assetOwner.emplace(asset, b.name);
      if (!added) {
        Fail(where, "asset " + Quote(asset) +
                        (it->second == b.name ? " is listed twice" : " is already in bundle " + Quote(it->second)));
      }
    }
    layout.bundles.push_back(std::move(b));
  }
  // A second pass, so a bundle may depend on one that stands later in the file.
  for (const auto& b : layout.bundles) {
    for (const auto& dep : b.dependencies)
      if (!bundleIndex.count(dep))
        Fail(source + ": bundle " + Quote(b.name), "dependency " + Quote(dep) + " is not a bundle of the layout");
  }
  return layout;
}

}  // namespace hatchway

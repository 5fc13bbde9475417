#pragma once
// hatchway-pack: turns a resources folder and a bundle layout (layout.h) into what a content
// server serves and what the app package ships:
//
//   <out>/content/<bundle>.ab            every bundle (a zip of "Assets/Resources/<asset>" entries)
//   <out>/content/res/manifest_<v>.dat   the manifest: five lines per bundle
//   <out>/content/res/manifest_<v>.hashes  every bundle's SHA-256 and size, signed (with a key only)
//   <out>/content/<appver>.dat           the version file of each app version: "<v>\n<server name>\n"
//   <out>/package/http.dat               "servers" header line, server base URLs, package bundle names
//   <out>/package/manifest_version.dat   "<v>\n"
//   <out>/package/res/manifest_<v>.dat   the same manifest, for the packaged version, and its .hashes
//   <out>/package/<bundle>.ab            the bundles marked "package"
//
// The bundle holding the game code module "dll.bytes" also gets "Assets/Resources/dll.bytes.sig",
// the module's detached Ed25519 signature, and lists the module first. Everything is checked
// before anything is written; files are written to a staging folder and moved into place with the
// version files last, so a server never announces a version whose files are not all there. A
// failure on the way, moving them in place too, leaves the output as it was.
//
// Packing is incremental: a bundle whose inputs did not change since the last pack into the same
// output keeps its file (pack_state.h), and a file whose bytes would not change is not written,
// so packing an unchanged tree writes nothing. The same inputs always give the same bytes.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hatchway {

struct PackOptions {
  std::filesystem::path resources{};
  std::filesystem::path layout{};
  std::filesystem::path out{};
  std::string version{};                   // content version
  std::vector<std::string> appVersions{};  // one version file each
  std::vector<std::string> servers{};      // base URLs for http.dat, in order
  std::string serverName = "cs";           // line 2 of the version file
  std::filesystem::path signingKey{};      // Ed25519 private key (PEM); needed when a bundle holds dll.bytes; signs the hash list
  bool contentNames = false;               // "<name>.<digest>.ab": a changed bundle gets a new name
  std::string unlessSameAs{};              // a content version: write nothing if its manifest would be the same
};

struct PackProgress {
  std::size_t done;
  std::size_t total;
  std::string step;
};
using PackProgressFn = std::function<void(const PackProgress&)>;

// Paths of the written files, relative to out, in the order they were put in place (none when
// nothing changed). Throws
// PackError, with the output as it was, on bad input or a failed write.
std::vector<std::string> Pack(const PackOptions& options, const PackProgressFn& progress = {});

// Asset path of the game code module and of its signature inside the resources tree.
inline constexpr const char* kModuleAsset = "dll.bytes";
inline constexpr const char* kModuleSignatureAsset = "dll.bytes.sig";
// Prefix of asset entries in a bundle and of catalogue keys.
inline constexpr const char* kAssetPrefix = "Assets/Resources/";

}  // namespace hatchway

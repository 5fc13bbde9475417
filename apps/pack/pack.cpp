/*
 * Turns the checked options and the layout into a staged set of output files, then moves that set
 * into out. Pack digests each bundle's inputs first, then keeps the bundle from the last pack or
 * zips it into a Staging folder, and after the bundles adds the manifest, hash list and text
 * files. Staging::Commit places files in the order they were added, so the order of those calls
 * decides what a server sees first. One PackState serves the digest, keep and record steps and is
 * saved only after Commit. Bad input and failed steps are thrown as PackError, and Staging's
 * destructor then clears up.
 */
#include "pack/pack.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "pack/hash_list_signer.h"
#include "pack/layout.h"
#include "pack/module_signer.h"
#include "pack/pack_error.h"
#include "pack/pack_state.h"
#include "pack/zip_archive.h"
#include "platform/storage/atomic_file.h"

namespace hatchway {
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Only for the game code module, which is signed whole; its size has been checked.
Bytes ReadFile(const fs::path& file) {
  // Opening at the end makes tellg give the file's size; a file that does not open gives -1 and is
  // refused. The gcount test below catches a file that shrank after it was measured.
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size < 0 || static_cast<std::uint64_t>(size) > kMaxAssetSize) throw PackError(file.string() + ": cannot read");
  Bytes bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  if (!in || in.gcount() != size) throw PackError(file.string() + ": cannot read");
  return bytes;
}

// Versions become parts of file names: content version 1.2 gives res/manifest_1.2.dat. A slash in
// one would change the folder the file lands in.
void CheckVersion(const std::string& version, const std::string& what) {
  if (!IsUrlSafeName(version)) {
    throw PackError(what + " \"" + version + "\" must be letters, digits and \"._+-\", not starting with \".\"");
  }
}

void CheckServerUrl(const std::string& url) {
  const bool scheme = url.starts_with("http://") || url.starts_with("https://");
  const std::size_t hostStart = url.find("//") + 2;
  const bool host = scheme && hostStart < url.size() && url[hostStart] != '/';
  const bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
  // An empty URL has no scheme, so host is false and back() is not reached. File names are joined
  // to these URLs, hence no closing slash.
  if (!host || !clean || url.back() == '/') {
    throw PackError("server URL \"" + url +
                    "\" must begin with http:// or https://, name a host, hold no blanks and not end in \"/\"");
  }
}

// Creates folder and its missing parents; returns the folders it made, outermost first.
std::vector<fs::path> CreateFolders(const fs::path& folder) {
  std::vector<fs::path> made;
  std::error_code ec;
  // Walks up to the first path that exists, putting each missing one before the deeper ones: with
  // only out present, out/content/res notes out/content, then out/content/res. The root is its own
  // parent, so without the break a missing root would loop forever.
  for (fs::path f = folder; !f.empty() && !fs::exists(fs::symlink_status(f, ec)); f = f.parent_path()) {
    made.insert(made.begin(), f);
    if (f == f.parent_path()) break;
  }
  fs::create_directories(folder, ec);
  if (ec) throw PackError(folder.string() + ": cannot create the folder: " + ec.message());
  return made;
}

// Removes what CreateFolders made, innermost first, as far as they are empty.
void RemoveFolders(const std::vector<fs::path>& made) {
  std::error_code ec;
  for (auto f = made.rbegin(); f != made.rend(); ++f) fs::remove(*f, ec);
}

bool SameBytes(const fs::path& file, std::span<const std::uint8_t> data);

// Files go to a hidden folder inside out first and are moved into place only once all of them
// are written. Each file they replace is moved aside into the same folder, so that a failure
// while putting them in place puts every old file back: out is either as it was or all new.
class Staging {
 public:
  explicit Staging(const fs::path& out) : out_(out) {}
  // The staging folder goes first because it lies in out_, which can be removed only when empty.
  // After a Commit this also deletes the replaced files. With keep_ set, the folder holds the only
  // copy of some old file and must stay.
  ~Staging() {
    if (keep_) return;
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
    if (!committed_) RemoveFolders(madeOut_);
  }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;

  // Where a new file is to be written; it will be put in place as out/relative. The staging
  // folder is made for the first one: a pack that changes nothing touches nothing.
  fs::path Add(const std::string& relative) {
    if (dir_.empty()) MakeFolder();
    const fs::path path = dir_ / "new" / relative;
    CreateFolders(path.parent_path());
    // Commit follows this order. A name may be added only once: a second Place of it would find
    // its staged file already moved.
    files_.push_back(relative);
    return path;
  }

  void Write(const std::string& relative, std::span<const std::uint8_t> data) {
    const fs::path path = Add(relative);
    try {
      WriteFileAtomic(path, data);
    } catch (const std::system_error& e) {
      throw PackError(e.what());
    }
  }

  // Only what differs from the file already in out is put in place.
  void WriteIfChanged(const std::string& relative, std::span<const std::uint8_t> data) {
    // An unchanged file never enters files_, so it is also absent from the list Pack returns.
    if (!SameBytes(out_ / relative, data)) Write(relative, data);
  }

  std::vector<std::string> Commit() {
    std::vector<Placed> placed;
    for (const auto& relative : files_) {
      try {
        placed.push_back(Place(relative));
      } catch (const PackError& e) {
        // Newest first: a folder made for an early file may hold later ones and can be removed
        // only once they are gone. Place has already undone the file that failed, and either Undo
        // may have set keep_.
        for (auto p = placed.rbegin(); p != placed.rend(); ++p) Undo(*p);
        if (!keep_) throw;
        throw PackError(std::string(e.what()) + "; not every old file could be put back: they are in " +
                        (dir_ / "old").string());
      }
    }
    committed_ = true;
    return files_;
  }

 private:
  void MakeFolder() {
    madeOut_ = CreateFolders(out_);
    // The folder lies inside out_ because rename cannot cross file systems. mkdtemp fills in the
    // X's in tmpl itself, and dir_ is set only after it succeeds, so an empty dir_ means there is
    // nothing to remove.
    std::string tmpl = (out_ / ".pack-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
      RemoveFolders(madeOut_);
      madeOut_.clear();
      throw PackError(out_.string() + ": cannot create a staging folder");
    }
    dir_ = tmpl;
  }

  struct Placed {
    std::string relative;
    bool replaced;                 // an old file was moved aside
    std::vector<fs::path> folders;  // folders made for it
  };

  // Makes the target's folders, moves an old file aside, then renames the new one in. Each failure
  // takes back this file's own steps before throwing, so that Commit has only earlier files to
  // undo.
  Placed Place(const std::string& relative) {
    const fs::path target = out_ / relative;
    Placed p{relative, false, CreateFolders(target.parent_path())};
    std::error_code ec;
    // Looks at a link itself, not at what it points to: a symbolic link is moved aside as a link
    // and its destination stays untouched.
    const fs::file_status old = fs::symlink_status(target, ec);
    if (fs::exists(old)) {
      if (!fs::is_regular_file(old) && !fs::is_symlink(old)) {
        RemoveFolders(p.folders);
        throw PackError(target.string() + ": cannot put in place: something other than a file is there");
      }
      const fs::path aside = dir_ / "old" / relative;
      fs::create_directories(aside.parent_path(), ec);
      if (!ec) fs::rename(target, aside, ec);
      if (ec) {
        RemoveFolders(p.folders);
        throw PackError(target.string() + ": cannot move the old file aside: " + ec.message());
      }
      p.replaced = true;
    }
    fs::rename(dir_ / "new" / relative, target, ec);
    if (ec) {
      // The new file never arrived, so there is nothing to remove at target; only the old file
      // goes back.
      Undo(p, false);
      throw PackError(target.string() + ": cannot put in place: " + ec.message());
    }
    return p;
  }

  // Runs while another failure is being reported, so file errors are not thrown; an old file that
  // cannot return is noted in keep_.
  void Undo(const Placed& p, bool newInPlace = true) {
    const fs::path target = out_ / p.relative;
    std::error_code ec;
    if (newInPlace) fs::remove(target, ec);
    if (p.replaced) {
      fs::rename(dir_ / "old" / p.relative, target, ec);
      // An old file that could not go back must not be removed with the staging folder.
      if (ec) keep_ = true;
    }
    RemoveFolders(p.folders);
  }

  fs::path out_;
  std::vector<fs::path> madeOut_;
  fs::path dir_;
  std::vector<std::string> files_;
  bool committed_ = false;
  bool keep_ = false;
};

bool SameBytes(const fs::path& file, std::span<const std::uint8_t> data) {
  std::error_code ec;
  // A missing file makes file_size fail and counts as different; unequal sizes settle the matter
  // without reading.
  if (fs::file_size(file, ec) != data.size() || ec) return false;
  std::ifstream in(file, std::ios::binary);
  Bytes old(data.size());
  in.read(reinterpret_cast<char*>(old.data()), static_cast<std::streamsize>(old.size()));
  return in.gcount() == static_cast<std::streamsize>(data.size()) && std::equal(old.begin(), old.end(), data.begin());
}

// Five lines per bundle: file name, asset keys, size in bytes, level, dependency record numbers.
std::string ManifestText(const Layout& layout, const std::vector<std::uint64_t>& sizes) {
  // A dependency is written as its bundle's index, counted from 0: if b.ab is second and needs
  // a.ab, the first, its fifth line is "0". The map is filled beforehand because a dependency may
  // come later in the layout. Having none gives an empty line, which keeps the count at five.
  std::map<std::string, std::size_t> record;
  for (std::size_t i = 0; i < layout.bundles.size(); ++i) record[layout.bundles[i].name] = i;
  std::string text;
  for (std::size_t i = 0; i < layout.bundles.size(); ++i) {
    const BundleSpec& b = layout.bundles[i];
    text += b.name + "\n";
    for (std::size_t a = 0; a < b.assets.size(); ++a) text += (a ? "," : "") + std::string(kAssetPrefix) + b.assets[a];
    text += "\n" + std::to_string(sizes[i]) + "\n" + std::to_string(b.level) + "\n";
    for (std::size_t d = 0; d < b.dependencies.size(); ++d)
      text += (d ? "," : "") + std::to_string(record.at(b.dependencies[d]));
    text += "\n";
  }
  return text;
}

// "scene.ab" becomes "scene.<12 digits of its inputs' digest>.ab": a bundle that changes gets a
// new name, which is how a player tells it from the copy it has.
void NameByContent(Layout& layout, const std::vector<std::string>& digests) {
  std::map<std::string, std::string> renamed;
  for (std::size_t i = 0; i < layout.bundles.size(); ++i) {
    std::string& name = layout.bundles[i].name;
    // Cuts the last three characters, so the name must end in ".ab". The assignment below
    // evaluates its right side first, so the map key is still the old name, the one dependencies
    // hold until the second loop.
    const std::string named = name.substr(0, name.size() - 3) + "." + digests[i].substr(0, 12) + ".ab";
    name = renamed[name] = named;
  }
  for (BundleSpec& b : layout.bundles) {
    for (std::string& d : b.dependencies) d = renamed.at(d);
  }
}

// The player reads the module by the first asset name of its bundle: put it first.
std::optional<std::size_t> MoveModuleFirst(Layout& layout) {
  for (std::size_t i = 0; i < layout.bundles.size(); ++i) {
    auto& assets = layout.bundles[i].assets;
    if (std::find(assets.begin(), assets.end(), kModuleSignatureAsset) != assets.end()) {
      throw PackError("bundle \"" + layout.bundles[i].name + "\": asset \"" + kModuleSignatureAsset +
                      "\" is the module signature, which the packer writes itself");
    }
    const auto module = std::find(assets.begin(), assets.end(), kModuleAsset);
    if (module == assets.end()) continue;
    // Moves the module alone: a, b, dll.bytes, c becomes dll.bytes, a, b, c. Pack relies on this
    // when it signs the first entry.
    std::rotate(assets.begin(), module, module + 1);
    return i;
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> Pack(const PackOptions& options, const PackProgressFn& progress) {
  CheckVersion(options.version, "content version");
  if (options.appVersions.empty()) throw PackError("give at least one app version");
  std::set<std::string> appVersions;
  for (const auto& v : options.appVersions) {
    CheckVersion(v, "app version");
    if (!appVersions.insert(v).second) throw PackError("app version \"" + v + "\" is given twice");
  }
  for (const auto& url : options.servers) CheckServerUrl(url);
  // The name is the second line of each version file; a line break in it would add a line.
  if (options.serverName.empty() || std::any_of(options.serverName.begin(), options.serverName.end(),
                                                [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
    throw PackError("the server name must be one non-empty line");
  }
  Layout layout = LoadLayout(options.layout, options.resources);
  const std::optional<std::size_t> moduleBundle = MoveModuleFirst(layout);
  std::optional<ModuleSigner> signer;
  if (moduleBundle && options.signingKey.empty()) {
    throw PackError("bundle \"" + layout.bundles[*moduleBundle].name +
                    "\" holds the game code module dll.bytes: give the signing key (--sign-key)");
  }
  // A key given without a module bundle is loaded too, since it still signs the hash list.
  if (!options.signingKey.empty()) signer = ModuleSigner::FromPemFile(options.signingKey);

  // One step per bundle plus the manifest, package files and version files: 4 bundles make 7. A
  // pack that ends at an unchanged manifest reports fewer.
  const std::size_t total = layout.bundles.size() + 3;
  std::size_t done = 0;
  auto report = [&](const std::string& step) {
    if (progress) progress({++done, total, step});
  };

  PackState state(options.out);
  // Only the module bundle's digest takes in the key, so a new key by itself rebuilds no other
  // bundle.
  const std::string keyDigest = moduleBundle ? Sha256HexOfFile(options.signingKey) : "";
  std::vector<std::vector<ZipEntry>> bundleEntries;
  std::vector<std::string> digests;
  // Digests come before naming because content names are cut from them. The entries do not hold
  // the signature yet; the module's bytes and the key digest stand for it.
  for (std::size_t i = 0; i < layout.bundles.size(); ++i) {
    std::vector<ZipEntry>& entries = bundleEntries.emplace_back();
    for (const auto& asset : layout.bundles[i].assets) entries.push_back({kAssetPrefix + asset, options.resources / asset});
    digests.push_back(state.InputDigest(entries, moduleBundle == i ? keyDigest : ""));
  }
  if (options.contentNames) NameByContent(layout, digests);

  Staging staging(options.out);
  std::vector<std::uint64_t> sizes;
  // Each bundle's name, size and file (kept or staged), for the hash list.
  std::vector<BundleFile> bundleFiles;
  std::vector<std::string> packageBundles;
  for (std::size_t i = 0; i < layout.bundles.size(); ++i) {
    const BundleSpec& b = layout.bundles[i];
    if (b.package) packageBundles.push_back(b.name);
    // This path uses the final name, so the state is looked up under it too. A package bundle is
    // kept only if both its copies are; otherwise both are made again.
    const std::string relative = "content/" + b.name;
    // Inputs unchanged: the bundle keeps its bytes, and players that have it keep their copy.
    if (const std::uint64_t kept = state.Kept(relative, digests[i]);
        kept && (!b.package || state.Kept("package/" + b.name, digests[i]))) {
      sizes.push_back(kept);
      bundleFiles.push_back({b.name, kept, options.out / relative});
      report("bundle " + b.name + " (unchanged)");
      continue;
    }
    std::vector<ZipEntry>& entries = bundleEntries[i];
    if (moduleBundle == i) {
      // MoveModuleFirst put the module in front, and the key check above ensures there is a
      // signer. The signature entry is not added to b.assets, so the manifest does not list it.
      const ModuleSigner::Signature signature = signer->Sign(ReadFile(entries.front().file));
      entries.push_back(
          {std::string(kAssetPrefix) + kModuleSignatureAsset, {}, Bytes(signature.begin(), signature.end())});
    }
    const fs::path archive = staging.Add(relative);
    WriteZipArchive(archive, entries);
    std::error_code ec;
    const std::uint64_t size = fs::file_size(archive, ec);
    if (ec) throw PackError(archive.string() + ": cannot read back: " + ec.message());
    if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      throw PackError("bundle \"" + b.name + "\" is larger than 2 GiB, more than the manifest can state");
    }
    sizes.push_back(size);
    bundleFiles.push_back({b.name, size, archive});
    state.Record(relative, digests[i], size);
    if (b.package) {
      fs::copy_file(archive, staging.Add("package/" + b.name), ec);
      if (ec) throw PackError("bundle \"" + b.name + "\": cannot copy to the package folder: " + ec.message());
      state.Record("package/" + b.name, digests[i], size);
    }
    report("bundle " + b.name + " (" + std::to_string(size) + " bytes)");
  }

  const std::string manifestName = "res/manifest_" + options.version + ".dat";
  const Bytes manifest = ToBytes(ManifestText(layout, sizes));
  // The manifest does not hold its own version, so two versions can have equal ones; with
  // contentNames a changed bundle shows up through its name. Returning here discards the staged
  // files and leaves the state unsaved.
  if (!options.unlessSameAs.empty() &&
      SameBytes(options.out / "content" / ("res/manifest_" + options.unlessSameAs + ".dat"), manifest)) {
    return {};
  }
  staging.WriteIfChanged("content/" + manifestName, manifest);
  staging.WriteIfChanged("package/" + manifestName, manifest);
  if (signer) {
    // Has to come before Commit: bundleFiles gives new bundles by their staging paths, which are
    // gone once the files have moved.
    const Bytes list = SignedHashList(*signer, manifest, HashesOf(bundleFiles));
    staging.WriteIfChanged("content/" + HashListNameFor(manifestName), list);
    staging.WriteIfChanged("package/" + HashListNameFor(manifestName), list);
  }
  report("manifest " + manifestName);

  std::string http = "servers\n";
  for (const auto& url : options.servers) http += url + "\n";
  for (const auto& name : packageBundles) http += name + "\n";
  staging.WriteIfChanged("package/http.dat", ToBytes(http));
  staging.WriteIfChanged("package/manifest_version.dat", ToBytes(options.version + "\n"));
  report("package files http.dat, manifest_version.dat");

  for (const auto& v : options.appVersions)
    staging.WriteIfChanged("content/" + v + ".dat", ToBytes(options.version + "\n" + options.serverName + "\n"));
  std::vector<std::string> written = staging.Commit();
  // Saved only once the files are in place. Otherwise a failed Commit could leave a new digest
  // recorded for an old file, and Kept would accept that file if its size matched.
  state.Save();
  report("version files");
  return written;
}

}  // namespace hatchway

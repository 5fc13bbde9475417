/*
 * Decides whether a bundle must be rebuilt by comparing SHA-256 digests of its inputs with those
 * recorded at the last pack. The constructor loads the records, InputDigest combines the content
 * hashes that ContentDigest finds or renews, Kept looks up a finished bundle and Record notes a
 * new one. All of this stays in memory until Save, which the caller runs once the recorded files
 * are in place.
 */
#include "pack/pack_state.h"

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <system_error>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "pack/pack_error.h"
#include "platform/storage/atomic_file.h"

namespace hatchway {
namespace fs = std::filesystem;

namespace {

// One running SHA-256. Hex finishes the computation, so it is called once, after the last Update.
struct DigestContext {
  DigestContext() : ctx(EVP_MD_CTX_new()) {
    if (!ctx || EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) != 1) throw PackError("SHA-256 is not available");
  }
  ~DigestContext() { EVP_MD_CTX_free(ctx); }
  DigestContext(const DigestContext&) = delete;
  DigestContext& operator=(const DigestContext&) = delete;
  void Update(const void* data, std::size_t size) { EVP_DigestUpdate(ctx, data, size); }
  std::string Hex() {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx, md, &length);
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
      // High half first: byte 0xa7 gives 10 and 7, so "a7"; the 32 bytes make 64 characters.
      out += digits[md[i] >> 4];
      out += digits[md[i] & 15];
    }
    return out;
  }
  EVP_MD_CTX* ctx;
};

}  // namespace

std::string Sha256Hex(const void* data, std::size_t size) {
  DigestContext digest;
  digest.Update(data, size);
  return digest.Hex();
}

std::string Sha256HexOfFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw PackError(file.string() + ": cannot read");
  DigestContext digest;
  // The last block is usually short, which fails the read but leaves gcount above 0. A file of
  // 70000 bytes goes in as 65536 and 4464; the next read gets 0 and ends the loop.
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) digest.Update(buffer, static_cast<std::size_t>(in.gcount()));
  // Reaching the end sets eof and fail as well, so only bad tells a read error from a normal
  // finish.
  if (in.bad()) throw PackError(file.string() + ": cannot read");
  return digest.Hex();
}

PackState::PackState(fs::path out) : out_(std::move(out)) {
  std::ifstream in(out_ / fileName, std::ios::binary);
  if (!in) return;
  // A cache: whatever cannot be read back is built again.
  const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
  if (!state.is_object()) return;
  try {
    const nlohmann::json files = state.value("files", nlohmann::json::object());
    const nlohmann::json bundles = state.value("bundles", nlohmann::json::object());
    for (const auto& [path, f] : files.items()) {
      files_[path] = {f.at("size").get<std::uint64_t>(), f.at("mtime").get<std::int64_t>(),
                      f.at("inode").get<std::uint64_t>(), f.at("sha256").get<std::string>()};
    }
    for (const auto& [path, b] : bundles.items()) {
      bundles_[path] = {b.at("digest").get<std::string>(), b.at("size").get<std::uint64_t>()};
    }
  } catch (const nlohmann::json::exception&) {
    // An entry of the wrong shape may turn up after others were loaded; both maps are emptied so
    // that no half-read state is used.
    files_.clear();
    bundles_.clear();
  }
}

const std::string& PackState::ContentDigest(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) throw PackError(file.string() + ": cannot read");
  // Seconds and nanoseconds in one number: 5 s and 20 ns become 5000000020.
  const std::int64_t mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  used_.insert(file.string());
  // A file not seen before gets an empty stamp here, and its empty sha256 forces the hashing
  // below. The returned reference stays valid while other files are added, as map entries do not
  // move.
  FileStamp& stamp = files_[file.string()];
  if (stamp.sha256.empty() || stamp.size != static_cast<std::uint64_t>(st.st_size) || stamp.mtime != mtime ||
      stamp.inode != st.st_ino) {
    stamp = {static_cast<std::uint64_t>(st.st_size), mtime, st.st_ino, Sha256HexOfFile(file)};
    changed_ = true;
  }
  return stamp.sha256;
}

std::string PackState::InputDigest(const std::vector<ZipEntry>& entries, const std::string& signingKeyDigest) {
  DigestContext digest;
  // The newline keeps neighbouring texts apart: without it "ab", "c" and "a", "bc" would give the
  // same digest.
  auto add = [&](const std::string& text) {
    digest.Update(text.data(), text.size());
    digest.Update("\n", 1);
  };
  // Part of every digest, so changing this text makes all bundles be built again.
  add("hatchway bundle 1");
  for (const ZipEntry& entry : entries) {
    add(entry.name);
    add(entry.file.empty() ? Sha256Hex(entry.data.data(), entry.data.size()) : ContentDigest(entry.file));
  }
  if (!signingKeyDigest.empty()) add("signed " + signingKeyDigest);
  return digest.Hex();
}

std::uint64_t PackState::Kept(const std::string& relative, const std::string& digest) const {
  const auto found = bundles_.find(relative);
  if (found == bundles_.end() || found->second.digest != digest) return 0;
  std::error_code ec;
  const std::uint64_t size = fs::file_size(out_ / relative, ec);
  return !ec && size == found->second.size ? size : 0;
}

void PackState::Record(const std::string& relative, const std::string& digest, std::uint64_t size) {
  Bundle& b = bundles_[relative];
  // An identical record leaves changed_ alone, which lets Save skip the write.
  if (b.digest == digest && b.size == size) return;
  b = {digest, size};
  changed_ = true;
}

// ContentDigest adds each path to used_ and files_ alike, so used_ is a subset and equal sizes
// mean no stamp is stale. Bundle records are all written, including those this pack did not touch.
void PackState::Save() const {
  // Assets no longer packed are forgotten.
  if (!changed_ && used_.size() == files_.size()) return;
  nlohmann::json files = nlohmann::json::object(), bundles = nlohmann::json::object();
  for (const auto& [path, f] : files_) {
    if (!used_.count(path)) continue;
    files[path] = {{"size", f.size}, {"mtime", f.mtime}, {"inode", f.inode}, {"sha256", f.sha256}};
  }
  for (const auto& [path, b] : bundles_) bundles[path] = {{"digest", b.digest}, {"size", b.size}};
  const std::string text = nlohmann::json{{"files", files}, {"bundles", bundles}}.dump(1);
  try {
    WriteFileAtomic(out_ / fileName, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  } catch (const std::system_error& e) {
    throw PackError(e.what());
  }
}

}  // namespace hatchway

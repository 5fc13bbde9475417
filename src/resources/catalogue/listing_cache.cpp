#include "resources/catalogue/listing_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/storage/atomic_file.h"
#include "platform/storage/folder_walk.h"
#include "resources/catalogue/byte_hash.h"

namespace hatchway {
namespace fs = std::filesystem;

namespace {

// Native byte order: the file never leaves the device that wrote it.
constexpr std::array<char, 8> kMagic = {'H', 'W', 'L', 'I', 'S', 'T', '\r', '\n'};
constexpr std::uint32_t kVersion = 1;
// Far above any real folder's listing; anything larger is not ours.
constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << 30;

struct Header {
  std::array<char, 8> magic;
  std::uint32_t version;
  std::uint32_t folders;
  std::uint64_t files;
  std::uint64_t payload;  // bytes after the header
  std::uint64_t checksum;  // HashBytes of them
};

void Put(std::string& out, const void* value, std::size_t size) { out.append(static_cast<const char*>(value), size); }
template <class T>
void Put(std::string& out, T value) {
  Put(out, &value, sizeof value);
}
void PutText(std::string& out, std::string_view text) {
  Put(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}

// Reads the payload front to back; any read past its end leaves it failed for good.
class Reader {
 public:
  Reader(const char* at, std::size_t size) : at_(at), end_(at + size) {}
  template <class T>
  bool Get(T& value) {
    if (static_cast<std::size_t>(end_ - at_) < sizeof value) return Fail();
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool GetText(std::string_view& text) {
    std::uint32_t size = 0;
    if (!Get(size) || static_cast<std::size_t>(end_ - at_) < size) return Fail();
    text = std::string_view(at_, size);
    at_ += size;
    return true;
  }
  bool AtEnd() const { return at_ == end_; }
  std::size_t Left() const { return static_cast<std::size_t>(end_ - at_); }

 private:
  bool Fail() {
    at_ = end_;
    return false;
  }
  const char* at_;
  const char* end_;
};

// A direct sub-folder of parent: parent + "/" + one name ("" has no "/").
bool IsChildOf(std::string_view child, std::string_view parent) {
  const std::size_t start = parent.empty() ? 0 : parent.size() + 1;
  if (child.size() <= start || !child.starts_with(parent) || (!parent.empty() && child[parent.size()] != '/')) {
    return false;
  }
  const std::string_view name = child.substr(start);
  return name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

bool ReadWhole(const fs::path& file, std::unique_ptr<char[]>& bytes, std::size_t& size) {
  const storage_detail::Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat st;
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<std::uint64_t>(st.st_size) > kMaxBytes || static_cast<std::size_t>(st.st_size) < sizeof(Header)) {
    return false;
  }
  size = static_cast<std::size_t>(st.st_size);
  bytes = std::make_unique_for_overwrite<char[]>(size);
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = ::read(fd.get(), bytes.get() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

ListingCache ListingCache::Read(const fs::path& file) {
  ListingCache cache;
  std::size_t size = 0;
  if (!ReadWhole(file, cache.bytes_, size)) return {};
  Header header;
  std::memcpy(&header, cache.bytes_.get(), sizeof header);
  const char* payload = cache.bytes_.get() + sizeof header;
  if (header.magic != kMagic || header.version != kVersion || header.payload != size - sizeof header ||
      header.checksum != HashBytes({payload, header.payload}) || header.folders == 0) {
    return {};
  }
  // Counts that the payload cannot hold are a damaged header, not a reason to allocate.
  constexpr std::size_t kLeastFolder = 4 + 3 * 8 + 1 + 2 * 4;
  constexpr std::size_t kLeastFile = 8 + 4;
  if (header.files > header.payload / kLeastFile || header.folders > header.payload / kLeastFolder) return {};
  cache.files_.reserve(header.files);
  cache.folders_.resize(header.folders);
  Reader in(payload, header.payload);
  for (ListedFolder& folder : cache.folders_) {
    std::uint8_t settled = 0;
    std::uint32_t files = 0;
    std::uint32_t folders = 0;
    if (!in.GetText(folder.path) || !in.Get(folder.stamp.inode) || !in.Get(folder.stamp.seconds) ||
        !in.Get(folder.stamp.nanoseconds) || !in.Get(settled) || !in.Get(files) || !in.Get(folders) ||
        files > header.files - cache.files_.size() || files > in.Left() / kLeastFile ||
        folders > in.Left() / sizeof(std::uint32_t)) {
      return {};
    }
    folder.settled = settled == 1;
    const std::size_t first = cache.files_.size();
    for (std::uint32_t f = 0; f < files; ++f) {
      ListedFile& listed = cache.files_.emplace_back();
      if (!in.Get(listed.size) || !in.GetText(listed.path)) return {};
    }
    folder.files = std::span(cache.files_).subspan(first, files);
    folder.folders.resize(folders);
    for (std::string_view& sub : folder.folders) {
      if (!in.GetText(sub) || !IsChildOf(sub, folder.path)) return {};
    }
    if (!cache.byPath_.emplace(folder.path, cache.byPath_.size()).second) return {};
  }
  if (!in.AtEnd() || cache.files_.size() != header.files || !cache.Find("")) return {};
  return cache;
}

void ListingCache::Write(const fs::path& file, std::span<const ListedFolder> folders) {
  std::string out(sizeof(Header), '\0');
  std::uint64_t files = 0;
  for (const ListedFolder& folder : folders) {
    PutText(out, folder.path);
    Put(out, folder.stamp.inode);
    Put(out, folder.stamp.seconds);
    Put(out, folder.stamp.nanoseconds);
    Put(out, std::uint8_t{folder.settled});
    Put(out, static_cast<std::uint32_t>(folder.files.size()));
    Put(out, static_cast<std::uint32_t>(folder.folders.size()));
    for (const ListedFile& listed : folder.files) {
      Put(out, listed.size);
      PutText(out, listed.path);
    }
    for (std::string_view sub : folder.folders) PutText(out, sub);
    files += folder.files.size();
  }
  const std::string_view payload = std::string_view(out).substr(sizeof(Header));
  const Header header{kMagic, kVersion, static_cast<std::uint32_t>(folders.size()), files, payload.size(),
                      HashBytes(payload)};
  std::memcpy(out.data(), &header, sizeof header);
  WriteFileAtomic(file, std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()));
}

const ListedFolder* ListingCache::Find(std::string_view path) const {
  const auto at = byPath_.find(path);
  return at == byPath_.end() ? nullptr : &folders_[at->second];
}

}  // namespace hatchway

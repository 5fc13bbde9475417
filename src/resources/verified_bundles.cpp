/*
 * Remembers bundle checks in a map from bundle name to file stamp and digest, with an append-only
 * text journal behind it. Open replays the journal into the map, Record adds to both, and Trusted
 * answers from the map alone. The running line count lets Compact tell when superseded lines far
 * outnumber the entries.
 */
#include "resources/verified_bundles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/storage/atomic_file.h"

namespace hatchway {

namespace {

constexpr std::int64_t kNs = 1'000'000'000;

// The name goes last and unescaped: it may hold spaces, but must not hold a newline.
std::string Line(const std::string& name, const FileStamp& s, const Sha256Digest& digest) {
  return ToHex(digest) + " " + std::to_string(s.size) + " " + std::to_string(s.inode) + " " +
         std::to_string(s.modified) + " " + std::to_string(s.changed) + " " + name + "\n";
}

template <class T>
bool Field(std::string_view& line, T& value) {
  // A number counts only with a space behind it, and both are consumed: "12 34 a" gives 12 and
  // leaves "34 a".
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
  if (ec != std::errc() || end == line.data() + line.size() || *end != ' ') return false;
  line.remove_prefix(static_cast<std::size_t>(end - line.data()) + 1);
  return true;
}

}  // namespace

std::optional<FileStamp> StampOf(const std::filesystem::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_ino),
                   st.st_mtim.tv_sec * kNs + st.st_mtim.tv_nsec, st.st_ctim.tv_sec * kNs + st.st_ctim.tv_nsec};
}

void VerifiedBundles::Open(std::filesystem::path file) {
  Clear();
  file_ = std::move(file);
  std::ifstream in(file_, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  std::string_view rest(all);
  // Only whole lines: the last one of a killed writer may be cut.
  for (auto feed = rest.find('\n'); feed != std::string_view::npos; feed = rest.find('\n')) {
    std::string_view line = rest.substr(0, feed);
    rest.remove_prefix(feed + 1);
    // Counted before parsing, so skipped lines bring Compact's rewrite nearer too.
    ++lines_;
    if (line.size() < 65 || line[64] != ' ') continue;
    auto digest = Sha256FromHex(line.substr(0, 64));
    line.remove_prefix(65);
    FileStamp stamp;
    if (!digest || !Field(line, stamp.size) || !Field(line, stamp.inode) || !Field(line, stamp.modified) ||
        !Field(line, stamp.changed) || line.empty()) {
      continue;
    }
    // A later line for the same name replaces the earlier one.
    entries_[std::string(line)] = {stamp, *digest};
  }
}

// Forgets the path as well, so a later Record stays in memory; the journal on disk is left alone.
void VerifiedBundles::Clear() {
  file_.clear();
  entries_.clear();
  lines_ = 0;
}

bool VerifiedBundles::Trusted(const std::string& name, const FileStamp& stamp, const Sha256Digest& digest) const {
  const auto it = entries_.find(name);
  return it != entries_.end() && it->second.stamp == stamp && it->second.digest == digest;
}

void VerifiedBundles::Record(const std::string& name, const FileStamp& stamp, const Sha256Digest& digest) {
  // The map is updated first, so the check counts for this run even if the append throws.
  entries_[name] = {stamp, digest};
  ++lines_;
  if (file_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), file_.string());
  // One write of one line: appended whole or, when killed, cut at the end only.
  const std::string line = Line(name, stamp, digest);
  const ssize_t n = ::write(fd, line.data(), line.size());
  // Saved because close may overwrite errno.
  const int error = errno;
  ::close(fd);
  // A short write sets no errno, so it is reported as a full disk.
  if (n != static_cast<ssize_t>(line.size())) throw std::system_error(n < 0 ? error : ENOSPC, std::generic_category(),
                                                                      file_.string());
}

void VerifiedBundles::Compact() {
  // With 10 entries, 84 lines are left alone and 85 are rewritten.
  if (file_.empty() || lines_ <= 2 * entries_.size() + 64) return;
  std::string text;
  for (const auto& [name, entry] : entries_) text += Line(name, entry.stamp, entry.digest);
  WriteFileAtomic(file_, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  lines_ = entries_.size();
}

}  // namespace hatchway

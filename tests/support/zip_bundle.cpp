/*
 * Builds a zip archive in a growing memory source and reads its bytes back. ZipBytes calls Archive
 * once to learn the natural size and, when padding is wanted, a second time with a comment that
 * fills the gap. WriteBundle puts the unpadded result on disk.
 */
#include "support/zip_bundle.h"

#include <zip.h>

#include <fstream>
#include <stdexcept>

namespace hatchway::test {

namespace {

std::string Archive(const BundleEntries& entries, const std::string& comment) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) throw std::runtime_error("zip_source_buffer_create failed");
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(buffer);
    throw std::runtime_error("zip_open_from_source failed");
  }
  zip_source_keep(buffer);  // read back after zip_close
  for (const auto& [name, content] : entries) {
    // The 0 leaves content owned by entries; libzip reads it in zip_close, so entries must stay
    // unchanged until then.
    zip_source_t* src = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (!src || zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
      // A source passes to the archive only when zip_file_add succeeds, so after a failure it is
      // freed here.
      zip_source_free(src);
      zip_discard(archive);
      zip_source_free(buffer);
      throw std::runtime_error("zip_file_add failed for " + name);
    }
  }
  if (!comment.empty() && zip_set_archive_comment(archive, comment.data(), static_cast<zip_uint16_t>(comment.size())) != 0) {
    zip_discard(archive);
    zip_source_free(buffer);
    throw std::runtime_error("zip_set_archive_comment failed");
  }
  // A failed zip_close leaves the archive open, so it still has to be discarded.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    zip_source_free(buffer);
    throw std::runtime_error("zip_close failed");
  }
  std::string bytes;
  zip_stat_t st;
  if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
    bytes.resize(st.size);
    const zip_int64_t n = zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) bytes.clear();
  }
  zip_source_free(buffer);
  if (bytes.empty()) throw std::runtime_error("cannot read the zip archive back");
  return bytes;
}

}  // namespace

std::string ZipBytes(const BundleEntries& entries, std::size_t size) {
  std::string bytes = Archive(entries, "");
  if (size == 0 || size == bytes.size()) return bytes;
  // A comment adds exactly its own length, and zip stores that length in 16 bits: 300 bytes padded
  // to 1000 take 700 dots, and no gap can exceed 65535.
  if (size < bytes.size() || size - bytes.size() > 0xFFFF) {
    throw std::runtime_error("a bundle of these entries cannot take " + std::to_string(size) + " bytes");
  }
  return Archive(entries, std::string(size - bytes.size(), '.'));
}

void WriteBundle(const std::filesystem::path& file, const BundleEntries& entries) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << ZipBytes(entries);
}

}  // namespace hatchway::test

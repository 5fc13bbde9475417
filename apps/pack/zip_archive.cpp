/*
 * Builds a zip with libzip in two phases. The loop registers one source per entry and fixes its
 * time and mode; zip_close then reads the sources and writes the archive. Any failure discards the
 * archive and becomes a PackError.
 */
#include "pack/zip_archive.h"

#include <zip.h>

#include "pack/pack_error.h"

namespace hatchway {

namespace {

// 1980-01-01 00:00, the first time a zip entry can state.
constexpr zip_uint16_t kDosTime = 0;
// Years since 1980 start at bit 9, the month at bit 5, the day at bit 0: 0, 1 and 1 give 33.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint32_t kRegularFileMode = 0100644;

}  // namespace

void WriteZipArchive(const std::filesystem::path& path, const std::vector<ZipEntry>& entries) {
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const std::string text = path.string() + ": cannot create the archive: " + zip_error_strerror(&error);
    zip_error_fini(&error);
    throw PackError(text);
  }
  for (const auto& entry : entries) {
    // The last argument 0 leaves the bytes with the entry and libzip keeps only a pointer, so
    // entries must stay unchanged until zip_close returns.
    zip_source_t* source = entry.file.empty() ? zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0)
                                              : zip_source_file(archive, entry.file.c_str(), 0, -1);
    const zip_int64_t index = source ? zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // zip_file_add takes over the source only on success; after a failure it must be freed here.
      if (source) zip_source_free(source);
      const std::string text = "cannot add " + entry.name + " to " + path.string() + ": " + zip_strerror(archive);
      zip_discard(archive);
      throw PackError(text);
    }
    // The same inputs give the same bytes: no file times or modes of the packing machine.
    if (zip_file_set_dostime(archive, static_cast<zip_uint64_t>(index), kDosTime, kDosDate, 0) < 0 ||
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         kRegularFileMode << 16) < 0) {
      const std::string text = "cannot set the entry time of " + entry.name + ": " + zip_strerror(archive);
      zip_discard(archive);
      throw PackError(text);
    }
  }
  // The entries are read and compressed here, one after the other.
  if (zip_close(archive) != 0) {
    // A failed zip_close leaves the archive open. Its error text is copied first, because
    // zip_discard frees it.
    const std::string text = "cannot write " + path.string() + ": " + zip_strerror(archive);
    zip_discard(archive);
    throw PackError(text);
  }
}

}  // namespace hatchway

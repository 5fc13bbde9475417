#include "pack/zip_archive.h"

#include <zip.h>

#include <memory>

#include "pack/pack_error.h"

namespace hatchway {

namespace {

struct SourceFree {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};

[[noreturn]] void Fail(const std::string& what, zip_error_t* error) {
  const std::string text = what + ": " + zip_error_strerror(error);
  zip_error_fini(error);
  throw PackError(text);
}

}  // namespace

std::vector<std::uint8_t> BuildZipArchive(const std::vector<ZipEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_source_t, SourceFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!buffer) Fail("cannot create the archive", &error);
  zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error);
  if (!archive) Fail("cannot create the archive", &error);
  // The archive releases its source on close; keep a reference to read the result back.
  zip_source_keep(buffer.get());
  for (const auto& entry : entries) {
    zip_source_t* data = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
    if (!data || zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8) < 0) {
      if (data) zip_source_free(data);
      const std::string text = "cannot add " + entry.name + " to the archive: " + zip_strerror(archive);
      zip_discard(archive);
      throw PackError(text);
    }
  }
  if (zip_close(archive) != 0) {
    const std::string text = std::string("cannot write the archive: ") + zip_strerror(archive);
    zip_discard(archive);
    throw PackError(text);
  }

  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(buffer.get(), &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || zip_source_open(buffer.get()) != 0) {
    throw PackError("cannot read the archive back");
  }
  std::vector<std::uint8_t> bytes(st.size);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const zip_int64_t n = zip_source_read(buffer.get(), bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  zip_source_close(buffer.get());
  if (done != bytes.size()) throw PackError("cannot read the archive back");
  zip_error_fini(&error);
  return bytes;
}

}  // namespace hatchway

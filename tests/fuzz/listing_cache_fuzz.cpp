// The catalogue's kept listing is read back from the disk, where anything may have happened to
// it: any file is either ignored whole or gives folders whose names and files lie inside it.
// Most inputs get a well-formed header with a matching checksum, so that the fuzzer reaches the
// records behind it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "resources/catalogue/byte_hash.h"
#include "resources/catalogue/listing_cache.h"

namespace {

namespace fs = std::filesystem;

// In a folder of its own, removed at exit; never destroyed, so that the removal can still name it.
const fs::path& File() {
  static const fs::path* file = [] {
    const fs::path folder = fs::temp_directory_path() / ("hatchway-listing-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(File().parent_path(), ec);
    });
    return new fs::path(folder / "listing");
  }();
  return *file;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The format's own first twelve bytes (its mark and version), as a real write makes them.
const std::string& Mark() {
  static const std::string mark = [] {
    const hatchway::ListedFolder top;
    hatchway::ListingCache::Write(File(), {&top, 1});
    return ReadAll(File()).substr(0, 12);
  }();
  return mark;
}

template <class T>
void Append(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Reads every byte of a view, so that the address sanitizer sees any that lies outside.
unsigned Touch(std::string_view view) {
  unsigned sum = 0;
  for (char c : view) sum += static_cast<unsigned char>(c);
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hatchway;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string bytes;
  if (size >= 13 && (data[0] & 1) == 0) {
    // Folder and file counts from the input, then its rest as the records.
    std::uint32_t folders;
    std::uint64_t files;
    std::memcpy(&folders, data + 1, sizeof folders);
    std::memcpy(&files, data + 5, sizeof files);
    const std::string_view payload = input.substr(13);
    bytes = Mark();
    Append(bytes, folders);
    Append(bytes, files);
    Append(bytes, std::uint64_t{payload.size()});
    Append(bytes, HashBytes(payload));
    bytes.append(payload);
  } else {
    bytes = input;
  }
  std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;
  const ListingCache cache = ListingCache::Read(File());
  if (cache.empty()) return 0;
  const ListedFolder* top = cache.Find("");
  if (!top) std::abort();
  volatile unsigned sum = Touch(top->path);
  for (const ListedFile& file : top->files) sum = sum + Touch(file.path);
  for (std::string_view sub : top->folders) {
    // Only a name directly below the top is a subfolder of it.
    if (sub.empty() || sub.find('/') != std::string_view::npos) std::abort();
    if (const ListedFolder* child = cache.Find(sub)) {
      for (const ListedFile& file : child->files) sum = sum + Touch(file.path);
    }
  }
  return 0;
}

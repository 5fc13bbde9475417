#pragma once
// The files below a folder, listed on several threads (a catalogue's folder holds tens of
// thousands).
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "resources/catalogue/listing_cache.h"
#include "resources/catalogue/text_arena.h"

namespace hatchway {

// Every regular file below folder, as paths relative to it with "/" separators, in no set
// order. Symbolic links below folder are neither listed nor followed (folder itself may be
// one). A missing folder gives an empty list; other errors throw std::system_error.
std::vector<std::string> ListFilesRecursive(const std::filesystem::path& folder);

struct SizedListing {
  std::vector<ListedFile> files;  // in no set order; views of the two below
  std::size_t foldersRead = 0;    // from the disk
  std::size_t foldersKept = 0;    // from the cache, unread
  std::string cacheError;         // why the listing could not be kept, if it could not
  ListingCache cache;
  TextArena text;
};

// The files ListFilesRecursive lists, with their sizes (a file removed while being listed is
// left out). With a cache name, folder/cacheName (one name) is the listing's own folder, itself
// never listed: a folder whose stamp is still the one kept there, and was already settle old
// then, is taken from it unread; when any folder had to be read the whole listing is kept there
// again. Failing to keep it is not a failure of the listing (see cacheError).
SizedListing ListFilesWithSizes(const std::filesystem::path& folder, std::string_view cacheName = {},
                                std::chrono::nanoseconds settle = std::chrono::seconds(2));

}  // namespace hatchway

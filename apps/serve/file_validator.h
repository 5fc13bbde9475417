#pragma once
// What tells one version of a served file from another, as nginx gives it (ETag from the time
// and size, Last-Modified), and If-Range read against it: a resumed download continues only
// the very file it began.
#include <string>
#include <string_view>

struct stat;

namespace hatchway {

struct FileValidator {
  std::string etag;          // strong, quoted
  std::string lastModified;  // an HTTP date
};

FileValidator ValidatorOf(const struct stat& st);

// An If-Range header (empty: none) lets a range be answered: it names this version.
bool IfRangeHolds(std::string_view ifRange, const FileValidator& validator);

}  // namespace hatchway

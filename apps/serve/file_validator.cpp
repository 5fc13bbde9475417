/*
 * Derives a file's two validators from its stat data and compares an If-Range value with them as
 * exact text.
 */
#include "serve/file_validator.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

namespace hatchway {

FileValidator ValidatorOf(const struct stat& st) {
  char etag[64];
  // All fields are hexadecimal: 16 s, 10 ns and 255 bytes give "10.a-ff", quotes included.
  std::snprintf(etag, sizeof etag, "\"%llx.%lx-%llx\"", static_cast<unsigned long long>(st.st_mtim.tv_sec),
                static_cast<unsigned long>(st.st_mtim.tv_nsec), static_cast<unsigned long long>(st.st_size));
  std::tm utc{};
  ::gmtime_r(&st.st_mtim.tv_sec, &utc);
  char date[64];
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
  return {etag, date};
}

bool IfRangeHolds(std::string_view ifRange, const FileValidator& validator) {
  return ifRange.empty() || ifRange == validator.etag || ifRange == validator.lastModified;
}

}  // namespace hatchway

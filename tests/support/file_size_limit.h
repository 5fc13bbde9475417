#pragma once
// Writes of this process beyond a size fail (EFBIG) while it lives, as the player has them: the
// file-size signal is ignored meanwhile.
#include <sys/resource.h>

namespace hatchway::test {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

}  // namespace hatchway::test

/*
 * Checks that a PrivateCopy still yields the bytes its file held at construction after that file
 * is truncated, deleted or swapped by a rename, and that a path with no file throws
 * std::system_error.
 */
#include "platform/storage/private_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "support/temp_dir.h"

namespace hatchway {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(PrivateCopy, KeepsTheBytesWhateverIsDoneToTheFileAndLeavesNothingInTheFolder) {
  test::TempDir dir;
  const std::string original(3 << 20, 'o');
  const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> cases = {
      {"rewritten in place", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "new"; }},
      {"removed", [](const fs::path& f) { fs::remove(f); }},
      {"replaced", [&](const fs::path& f) {
         dir.Write("other", "other");
         fs::rename(dir / "other", f);
       }},
  };
  for (const auto& [what, change] : cases) {
    SCOPED_TRACE(what);
    const fs::path file = dir.Write("body.ab", original);
    PrivateCopy copy(file);
    change(file);
    EXPECT_TRUE(copy.Read() == Bytes(original));
    // At most one entry: none after the removal, body.ab alone in the other two cases, since the
    // rename uses up "other". A copy left beside body.ab would make two.
    EXPECT_LE(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
  // The replacing case runs last, so body.ab now holds what the rename put there.
  EXPECT_TRUE(ReadFileBytes(dir / "body.ab") == Bytes("other"));
  EXPECT_THROW(PrivateCopy(dir / "missing"), std::system_error);
  EXPECT_THROW(ReadFileBytes(dir / "missing"), std::system_error);
}

}  // namespace
}  // namespace hatchway

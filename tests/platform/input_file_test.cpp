// The files a user hands the player (--input, --ads, --store) are regular files of a bounded
// size: a device, a FIFO or a huge file is refused at once, naming the file.
#include "platform/storage/input_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/services/test_ad_network_config.h"
#include "platform/services/test_store_config.h"
#include "platform/ui/pointer_script.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

TEST(InputFile, OnlyARegularFileOfBoundedSizeIsReadByEachReader) {
  test::TempDir tmp;
  const fs::path fifo = tmp / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path large = tmp.Write("large.txt", std::string(kInputFileLimit + 1, '#'));
  const fs::path folder = tmp / "folder";
  fs::create_directory(folder);
  const std::function<void(const fs::path&)> readers[] = {
      [](const fs::path& f) { PointerScript::Load(f); },
      [](const fs::path& f) { TestAdNetworkConfig::Load(f); },
      [](const fs::path& f) { TestStoreConfig::Load(f); },
  };
  const struct {
    fs::path file;
    const char* error;
  } cases[] = {
      {"/dev/zero", "is not a regular file"},
      {fifo, "is not a regular file"},
      {folder, "is not a regular file"},
      {large, "is larger than 1048576 bytes"},
  };
  for (const auto& read : readers) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.file.string());
      try {
        read(c.file);
        ADD_FAILURE() << "read";
      } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), HasSubstr(c.file.string() + ": " + c.error));
      }
    }
  }
  // At the bound, and empty, it is read.
  const std::string most(kInputFileLimit, '#');
  EXPECT_EQ(ReadInputFile(tmp.Write("most.txt", most)), most);
  EXPECT_EQ(ReadInputFile(tmp.Write("empty.txt", "")), "");
  EXPECT_THROW(ReadInputFile(tmp.Write("small.txt", "12345"), 4), std::runtime_error);
}

}  // namespace
}  // namespace hatchway

#include "resources/catalogue/large_page_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace hatchway {
namespace {

// Address space this process has mapped, in KiB.
std::size_t MappedKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) return std::stoul(line.substr(7));
  }
  return 0;
}

TEST(LargePageAllocatorTest, LargeBlocksAreAlignedUsableAndGiveTheirMappingBack) {
  LargePageAllocator<std::uint64_t> allocator;
  // Sizes below, at and past the threshold, and one that is no whole number of pages.
  for (const std::size_t count : {std::size_t{1000}, std::size_t{1} << 18, (std::size_t{3} << 18) + 123}) {
    SCOPED_TRACE(count);
    const std::size_t before = MappedKiB();
    for (int round = 0; round < 20; ++round) {
      std::uint64_t* block = allocator.allocate(count);
      if (count * sizeof(std::uint64_t) >= large_pages::kHugePage) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % large_pages::kHugePage, 0u);
      }
      for (std::size_t i = 0; i < count; ++i) block[i] = i;
      EXPECT_EQ(block[count - 1], count - 1);
      allocator.deallocate(block, count);
    }
    // Twenty rounds that each left a piece mapped would show here.
    EXPECT_LE(MappedKiB(), before + 4096);
  }
  std::vector<int, LargePageAllocator<int>> table(1 << 20, 7);
  EXPECT_EQ(table.back(), 7);
}

}  // namespace
}  // namespace hatchway

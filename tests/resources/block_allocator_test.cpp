/*
 * Checks that objects made with allocate_shared share one block of memory, that the block refuses
 * more than its count, and that it lives exactly as long as the last object in it.
 */
#include "resources/catalogue/block_allocator.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

namespace hatchway {
namespace {

// The long string owns memory outside the block, so the items need their destructors run, and
// enable_shared_from_this must work with the allocator too.
struct Item : std::enable_shared_from_this<Item> {
  std::string name = "a name long enough to live on the heap";
};

TEST(BlockAllocatorTest, ObjectsOfOneBlockSitSideBySideAndTheBlockGoesWithTheLast) {
  auto block = std::make_shared<SharedBlock>(3);
  const std::weak_ptr<SharedBlock> watch = block;
  std::vector<std::shared_ptr<Item>> items;
  {
    // The allocator takes over the test's only owning pointer. Once this scope ends, just the
    // allocator copies inside the items' control blocks keep the block alive.
    const BlockAllocator<Item> allocator(std::move(block));
    for (int i = 0; i < 3; ++i) items.push_back(std::allocate_shared<Item>(allocator));
    EXPECT_THROW((void)std::allocate_shared<Item>(allocator), std::bad_alloc);  // room for three only
  }
  const auto* first = reinterpret_cast<const char*>(items[0].get());
  const auto* last = reinterpret_cast<const char*>(items[2].get());
  // First and third item are two slots apart; the bound leaves room for the control blocks.
  EXPECT_LT(static_cast<std::size_t>(last - first), 4 * sizeof(Item) + 256);
  EXPECT_EQ(items[1]->shared_from_this(), items[1]);

  items.erase(items.begin(), items.begin() + 2);
  EXPECT_FALSE(watch.expired());  // one is still alive
  EXPECT_EQ(items[0]->name, "a name long enough to live on the heap");
  items.clear();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace hatchway

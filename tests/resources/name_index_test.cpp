#include "resources/catalogue/name_index.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace hatchway {
namespace {

// Enough names to grow the array many times from empty, with names that share long prefixes
// and lengths, so that slots collide.
std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    names.push_back("group" + std::to_string(i % 7) + "/bundle" + std::to_string(i) + ".ab");
  }
  return names;
}

TEST(NameIndexTest, KeepsTheFirstPositionOfEveryNameThroughGrowth) {
  const auto names = Names(5000);
  NameIndex index;
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(index.TryAdd(names[i], i * 2), i * 2);
  // A name added again keeps its first position.
  for (std::size_t i = 0; i < names.size(); i += 3) EXPECT_EQ(index.TryAdd(names[i], 1), i * 2);
  EXPECT_EQ(index.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) ASSERT_EQ(index.Find(names[i]), i * 2) << names[i];
  for (const std::string missing : {"", "group1", "group1/bundle1.a", "group1/bundle1.ab/", "bundle1.ab"}) {
    EXPECT_EQ(index.Find(missing), NameIndex::npos) << missing;
  }

  std::map<std::string, std::size_t> visited;
  index.ForEach([&](std::string_view name, std::size_t at) { EXPECT_TRUE(visited.emplace(name, at).second); });
  EXPECT_EQ(visited.size(), names.size());
  EXPECT_EQ(visited.at(names[42]), 84u);

  // Assign moves a name that is there and adds one that is not; a hash worked out ahead is the
  // same as one worked out inside.
  index.Assign(names[42], 1);
  index.Assign("new.ab", NameIndex::Hash("new.ab"), 2);
  EXPECT_EQ(index.Find(names[42]), 1u);
  EXPECT_EQ(index.Find("new.ab"), 2u);
  EXPECT_EQ(index.TryAdd("new.ab", NameIndex::Hash("new.ab"), 3), 2u);
  EXPECT_EQ(index.size(), names.size() + 1);

  index.clear();
  EXPECT_TRUE(index.empty());
  EXPECT_EQ(index.Find(names[0]), NameIndex::npos);
  EXPECT_EQ(index.TryAdd(names[0], 7), 7u);
}

TEST(NameIndexTest, HashTellsApartNamesThatDifferInAnyByte) {
  // Every length around the eight-byte steps, each name changed at every position in turn: the
  // tail taken with an overlap and the short names taken byte by byte must see each byte.
  std::unordered_set<std::size_t> hashes;
  std::size_t names = 0;
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string base(length, 'a');
    EXPECT_EQ(NameIndex::Hash(base), NameIndex::Hash(std::string(length, 'a')));
    hashes.insert(NameIndex::Hash(base));
    ++names;
    for (std::size_t at = 0; at < length; ++at) {
      std::string changed = base;
      changed[at] = 'b';
      hashes.insert(NameIndex::Hash(changed));
      ++names;
    }
  }
  EXPECT_EQ(hashes.size(), names);
  // The slot bits (the low ones) differ too for names that differ in one late byte.
  std::unordered_set<std::size_t> slots;
  for (int i = 0; i < 256; ++i) slots.insert(NameIndex::Hash("group1/bundle" + std::to_string(i) + ".ab") & 1023);
  EXPECT_GT(slots.size(), 200u);
}

}  // namespace
}  // namespace hatchway

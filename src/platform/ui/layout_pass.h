#pragma once
// The engine's layout phase: every active layout group, outer groups before the groups inside
// them, so that a group lays out children whose size its parent group has just set.
#include <cstddef>
#include <vector>

#include "platform/engine/ref.h"

namespace hatchway {

class LayoutGroup;

class LayoutPass {
 public:
  void Add(LayoutGroup* group);
  void Run();

 private:
  std::vector<Ref<LayoutGroup>> groups_;
  struct Due {
    int depth;
    std::size_t order;
    LayoutGroup* group;
  };
  std::vector<Due> due_;  // kept, so that a frame allocates nothing
};

}  // namespace hatchway

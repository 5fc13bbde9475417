#include "platform/ui/layout_pass.h"

#include <algorithm>

#include "platform/engine/rect_transform.h"
#include "platform/ui/layout_group.h"

namespace hatchway {

void LayoutPass::Add(LayoutGroup* group) { groups_.emplace_back(group); }

void LayoutPass::Run() {
  due_.clear();
  std::erase_if(groups_, [](const Ref<LayoutGroup>& g) { return !g; });
  for (const auto& ref : groups_) {
    LayoutGroup* g = ref.get();
    if (!g->isActiveAndEnabled() || !g->transform()->isRect()) continue;
    int depth = 0;
    for (Transform* t = g->transform()->parent(); t; t = t->parent()) ++depth;
    due_.push_back({depth, due_.size(), g});
  }
  // Not stable_sort, which may allocate; the place in the list keeps the order of equals.
  std::sort(due_.begin(), due_.end(),
            [](const Due& a, const Due& b) { return a.depth != b.depth ? a.depth < b.depth : a.order < b.order; });
  for (const Due& d : due_) d.group->Layout();
}

}  // namespace hatchway

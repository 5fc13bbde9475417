#pragma once
// Scene data as a hostile bundle or data folder may hold it.
#include <string>

namespace hatchway::test {

// A scene of objects nested depth levels deep through "children".
std::string NestedScene(int depth);

}  // namespace hatchway::test

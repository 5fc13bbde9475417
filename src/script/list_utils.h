#pragma once
// Sorting with a comparison from script code, which need not be consistent (a < b and b < a,
// a random answer): a stable merge sort that only ever compares and moves elements it holds, so
// such a comparison gives some order of the same elements, never a crash or a lost element.
#include <cstddef>
#include <vector>

namespace hatchway {

class ScriptDomain;

// compare(a, b) < 0 puts a first; 0 keeps the order they came in.
template <class T, class Compare>
void SafeSort(std::vector<T>& items, Compare compare) {
  std::vector<T> buffer(items.size());
  for (std::size_t width = 1; width < items.size(); width *= 2) {
    for (std::size_t lo = 0; lo < items.size(); lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, items.size());
      const std::size_t hi = std::min(lo + 2 * width, items.size());
      std::size_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi) buffer[out++] = compare(items[b], items[a]) < 0 ? items[b++] : items[a++];
      while (a < mid) buffer[out++] = items[a++];
      while (b < hi) buffer[out++] = items[b++];
    }
    items.swap(buffer);
  }
}

// `ListUtils.Sort(list, comparison)` for game code: sorts the Lua array in place.
void WrapListUtils(ScriptDomain& domain);

}  // namespace hatchway

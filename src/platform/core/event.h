#pragma once
// A parameterless multicast event: duplicates allowed, removal takes the first equal entry.
#include <vector>

#include "platform/core/delegate.h"

namespace hatchway {

using Action = Delegate<void()>;

class Event {
 public:
  void Add(Action a) { list_.push_back(std::move(a)); }
  void Remove(const Action& a);
  // Calls a snapshot of the list, so listeners may add or remove during the call.
  void Invoke() const;
  bool Empty() const { return list_.empty(); }
  std::size_t Count() const { return list_.size(); }
  void Clear() { list_.clear(); }

  Event& operator+=(Action a) { Add(std::move(a)); return *this; }
  Event& operator-=(const Action& a) { Remove(a); return *this; }

 private:
  std::vector<Action> list_;
};

// Removes the first element equal to value; absent values are ignored.
template <class List, class T>
bool RemoveFirst(List& list, const T& value) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (*it == value) {
      list.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace hatchway

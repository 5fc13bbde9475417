#pragma once
// Multicast events: duplicates allowed, removal takes the first equal entry. Event takes no
// arguments; EventOf<T> hands each listener the same values (a scroll position, a toggle's state).
#include <vector>

#include "platform/core/delegate.h"

namespace hatchway {

using Action = Delegate<void()>;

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

template <class... A>
class EventOf {
 public:
  using Listener = Delegate<void(A...)>;

  void Add(Listener l) { list_.push_back(std::move(l)); }
  void Remove(const Listener& l) { RemoveFirst(list_, l); }
  // Calls a snapshot of the list, so listeners may add or remove during the call.
  void Invoke(const A&... args) const {
    const auto snapshot = list_;
    for (const auto& l : snapshot) l(args...);
  }
  bool Empty() const { return list_.empty(); }
  std::size_t Count() const { return list_.size(); }
  void Clear() { list_.clear(); }

  EventOf& operator+=(Listener l) { Add(std::move(l)); return *this; }
  EventOf& operator-=(const Listener& l) { Remove(l); return *this; }

 private:
  std::vector<Listener> list_;
};

class Event : public EventOf<> {};

}  // namespace hatchway

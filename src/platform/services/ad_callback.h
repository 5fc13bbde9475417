#pragma once
// One callback of an ad object: handlers in the order added, duplicates allowed.
#include <cstddef>
#include <functional>
#include <vector>

namespace hatchway {

template <class... Args>
class AdCallback {
 public:
  using Handler = std::function<void(Args...)>;

  void Add(Handler h) { handlers_.push_back(std::move(h)); }
  AdCallback& operator+=(Handler h) {
    Add(std::move(h));
    return *this;
  }
  // Calls a snapshot, so a handler may subscribe more handlers or release the ad.
  void Invoke(Args... args) const {
    const auto snapshot = handlers_;
    for (const auto& h : snapshot) h(args...);
  }
  std::size_t Count() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace hatchway

#pragma once
// A reference to a scene object or component that reads as null once it is destroyed.
#include <memory>

namespace hatchway {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) {  // NOLINT: implicit, like taking a reference in the engine
    if (p) weak_ = std::shared_ptr<T>(p->SharedFromThis(), p);
  }
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const {
    auto s = weak_.lock();
    return s && !s->destroyed() ? s.get() : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }

 private:
  std::weak_ptr<T> weak_;
};

}  // namespace hatchway

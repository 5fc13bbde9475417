#pragma once
// Base of every value handed around by shared pointer: assets, requests, boxed values.
#include <memory>
#include <string>

namespace hatchway {

class Object {
 public:
  virtual ~Object() = default;
};

using ObjectPtr = std::shared_ptr<Object>;

// A value type carried as an Object (pause flags, script values).
template <class T>
class Box final : public Object {
 public:
  explicit Box(T v) : value(std::move(v)) {}
  T value;
};

template <class T>
ObjectPtr MakeBox(T v) {
  return std::make_shared<Box<T>>(std::move(v));
}

// The boxed value, or nullptr when obj is null or holds another type.
template <class T>
const T* Unbox(const ObjectPtr& obj) {
  auto* b = dynamic_cast<Box<T>*>(obj.get());
  return b ? &b->value : nullptr;
}

}  // namespace hatchway

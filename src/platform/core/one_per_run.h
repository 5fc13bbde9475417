#pragma once
// A part of the run that a lower layer reaches without naming the engine that holds it: the one
// of its kind, registered for its lifetime (one run at a time).
#include <stdexcept>

namespace hatchway {

template <class T>
class OnePerRun {
 public:
  // Throws std::logic_error when no run is going.
  static T& Current() {
    if (!current_) throw std::logic_error("no Engine is running");
    return static_cast<T&>(*current_);
  }
  static bool HasCurrent() { return current_ != nullptr; }

 protected:
  OnePerRun() {
    if (current_) throw std::logic_error("only one Engine may exist at a time");
    current_ = this;
  }
  ~OnePerRun() { current_ = nullptr; }
  OnePerRun(const OnePerRun&) = delete;
  OnePerRun& operator=(const OnePerRun&) = delete;

 private:
  static inline OnePerRun* current_ = nullptr;
};

}  // namespace hatchway

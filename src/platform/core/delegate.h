#pragma once
// A callable with an identity, so listener lists can remove "the same function bound to the
// same object" — std::function alone cannot compare.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace hatchway {

// Identity of a delegate: the bound object and what is called on it.
struct DelegateKey {
  const void* target = nullptr;
  std::uintptr_t method[2] = {0, 0};
  bool operator==(const DelegateKey&) const = default;
};

namespace detail {
// One counter for every From, whatever the callable's type, so no two identities meet.
inline std::atomic<std::uintptr_t> nextDelegateIdentity{1};
}  // namespace detail

template <class Sig>
class Delegate;

template <class R, class... Args>
class Delegate<R(Args...)> {
 public:
  Delegate() = default;
  Delegate(std::nullptr_t) {}

  // A free function: its address is the identity.
  Delegate(R (*fn)(Args...)) : fn_(fn) {  // NOLINT: implicit on purpose, like a function reference
    key_.target = nullptr;
    std::memcpy(&key_.method[0], &fn, sizeof fn);
  }

  // An explicit identity, for bindings that know what they wrap (script functions, adapters).
  Delegate(std::function<R(Args...)> fn, DelegateKey key) : fn_(std::move(fn)), key_(key) {}

  // A member function on an object: equal to any other binding of the same member on the same object.
  template <class T, class M>
  static Delegate Bind(T* obj, M member) {
    static_assert(sizeof(M) <= sizeof(DelegateKey::method), "member pointer too large");
    DelegateKey key;
    key.target = obj;
    std::memcpy(key.method, &member, sizeof member);
    return Delegate([obj, member](Args... a) -> R { return (obj->*member)(std::forward<Args>(a)...); }, key);
  }

  // A lambda or other callable: each call of From makes a new identity; copies share it.
  template <class F>
  static Delegate From(F&& f) {
    DelegateKey key;
    key.method[1] = detail::nextDelegateIdentity.fetch_add(1);
    return Delegate(std::function<R(Args...)>(std::forward<F>(f)), key);
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }
  bool operator==(const Delegate& o) const { return static_cast<bool>(fn_) == static_cast<bool>(o.fn_) && key_ == o.key_; }
  bool operator==(std::nullptr_t) const { return !fn_; }

  R operator()(Args... a) const {
    if (!fn_) throw std::bad_function_call();
    return fn_(std::forward<Args>(a)...);
  }

  const DelegateKey& key() const { return key_; }

 private:
  std::function<R(Args...)> fn_;
  DelegateKey key_;
};

}  // namespace hatchway

#pragma once
// Run-time records of the host classes that cross into script: a name and a parent, so script
// code can name a host type and a binding can check an argument's type. One table per process;
// registering a class again returns its record.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace hatchway {

class ScriptDomain;

struct HostType {
  std::string name;
  const HostType* parent = nullptr;
  // Static operations taking the runtime domain, found by name (the generated binding registry).
  std::map<std::string, std::function<void(ScriptDomain&)>, std::less<>> domainStatics;

  bool IsA(const HostType& other) const {
    for (const HostType* t = this; t; t = t->parent)
      if (t == &other) return true;
    return false;
  }
};

class HostTypes {
 public:
  template <class T>
  static HostType& Register(std::string name, const HostType* parent = nullptr) {
    return Register(typeid(T), std::move(name), parent);
  }
  static HostType& Register(const std::type_info& type, std::string name, const HostType* parent);
  // The record of exactly that class, or null.
  static const HostType* Of(const std::type_info& type);
  template <class T>
  static const HostType& Of() {
    // Records are never removed or moved, so one lookup per class will do.
    static const HostType* const record = &Require(typeid(T));
    return *record;
  }
  static const HostType* Find(std::string_view name);
  // Names a type without a record of its own (a static class, a record the host lacks).
  static HostType& Named(std::string name);

 private:
  static const HostType& Require(const std::type_info& type);
};

}  // namespace hatchway

#pragma once
// What crosses the Java bridge: object handles, values and failures.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/object.h"

namespace hatchway {

// Every failure on the Java side: no such class, method or field, or a Java exception.
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A reference to a Java object, or to a class when isClass() is true.
class JavaObject : public Object {
 public:
  explicit JavaObject(std::string className, bool isClass = false)
      : className_(std::move(className)), isClass_(isClass) {}

  // The class the object is an instance of, or the class it stands for.
  const std::string& className() const { return className_; }
  bool isClass() const { return isClass_; }

 private:
  std::string className_;
  bool isClass_;
};

using JavaObjectPtr = std::shared_ptr<JavaObject>;

// null, boolean, int, long, String, long[] or an object reference.
class JavaValue {
 public:
  using Storage =
      std::variant<std::monostate, bool, std::int32_t, std::int64_t, std::string, std::vector<std::int64_t>, JavaObjectPtr>;

  JavaValue() = default;
  JavaValue(std::nullptr_t) {}
  JavaValue(bool v) : v_(v) {}
  JavaValue(std::int32_t v) : v_(v) {}
  JavaValue(std::int64_t v) : v_(v) {}
  JavaValue(std::string v) : v_(std::move(v)) {}
  JavaValue(const char* v) : v_(std::string(v)) {}
  JavaValue(std::vector<std::int64_t> v) : v_(std::move(v)) {}
  JavaValue(JavaObjectPtr v) : v_(std::move(v)) {}

  // Null, or an object reference that is null.
  bool IsNull() const;

  template <class T>
  bool Is() const {
    return std::holds_alternative<T>(v_);
  }

  // The value as T; a JavaException when it holds another type (or null), as a Java cast would fail.
  template <class T>
  const T& As() const {
    if (auto* p = std::get_if<T>(&v_)) return *p;
    throw JavaException("java.lang.ClassCastException");
  }

  // The object, nullptr for null; a JavaException for a value of another type.
  JavaObjectPtr AsObject() const;

  const Storage& storage() const { return v_; }
  bool operator==(const JavaValue&) const = default;

 private:
  Storage v_;
};

using JavaArgs = std::vector<JavaValue>;

// Readable form for traces and test messages: null, true, 12, 12L, "text", [0,40], an object's
// class name, or "class " and the name for a class reference.
std::string ToString(const JavaValue& value);

}  // namespace hatchway

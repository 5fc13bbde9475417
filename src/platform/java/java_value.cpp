/*
 * Treats the two forms of null, an empty variant and an object reference that points nowhere, as
 * one: IsNull, AsObject and ToString each answer the same for both.
 */
#include "platform/java/java_value.h"

#include <sstream>

namespace hatchway {

bool JavaValue::IsNull() const {
  if (std::holds_alternative<std::monostate>(v_)) return true;
  auto* obj = std::get_if<JavaObjectPtr>(&v_);
  return obj && !*obj;
}

JavaObjectPtr JavaValue::AsObject() const {
  // The empty variant holds no JavaObjectPtr, so As would throw for it; a string or number still
  // does.
  if (std::holds_alternative<std::monostate>(v_)) return nullptr;
  return As<JavaObjectPtr>();
}

std::string ToString(const JavaValue& value) {
  std::ostringstream out;
  std::visit(
      [&out](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          out << "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          out << (v ? "true" : "false");
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          out << v;
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          out << v << 'L';
        } else if constexpr (std::is_same_v<T, std::string>) {
          out << '"' << v << '"';
        } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
          out << '[';
          // The comma goes before every element but the first: 5, 7, 9 gives [5,7,9], an empty
          // array [].
          for (std::size_t i = 0; i < v.size(); ++i) out << (i ? "," : "") << v[i];
          out << ']';
        } else if (!v) {
          out << "null";
        } else {
          out << (v->isClass() ? "class " : "") << v->className();
        }
      },
      value.storage());
  return out.str();
}

}  // namespace hatchway

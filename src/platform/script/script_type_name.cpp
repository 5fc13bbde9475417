#include "platform/script/script_type_name.h"

#include <cctype>

#include "platform/core/object.h"
#include "platform/script/host_type.h"

namespace hatchway::detail {

std::string HostTypeName(const std::type_info& type) {
  if (type == typeid(Object)) return "any";
  const HostType* record = HostTypes::Of(type);
  return record ? record->name : "any";
}

std::string Nullable(std::string type) { return type == "any" ? type : type + "?"; }

namespace {

std::string NameFor(std::string_view type) {
  if (!type.empty() && type.back() == '?') type.remove_suffix(1);
  if (type.rfind("fun(", 0) == 0) return "fn";
  if (type == "string") return "s";
  if (type == "integer") return "n";
  if (type == "number") return "x";
  if (type == "boolean") return "on";
  if (type == "any") return "obj";
  if (const auto dot = type.rfind('.'); dot != std::string_view::npos) type.remove_prefix(dot + 1);
  std::string name;
  for (char c : type)
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  if (name.empty()) return "value";
  name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  return name;
}

}  // namespace

void NameParams(std::vector<ApiParam>& params) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (!params[i].name.empty()) continue;
    const std::string base = NameFor(params[i].type);
    int seen = 0;
    for (std::size_t j = 0; j < i; ++j) seen += NameFor(params[j].type) == base;
    params[i].name = seen ? base + std::to_string(seen + 1) : base;
  }
}

}  // namespace hatchway::detail

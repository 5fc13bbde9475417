/*
 * Keeps one process-wide map from a type and method name to a callable. A pointer from Find
 * survives later registrations, as map nodes do not move, but not Clear.
 */
#include "launch/builtin_game_code.h"

#include <map>
#include <utility>

namespace hatchway {

namespace {
std::map<std::pair<std::string, std::string>, BuiltinGameCode::Method>& Table() {
  // Built on first use, so even a registration during static initialisation finds it.
  static std::map<std::pair<std::string, std::string>, BuiltinGameCode::Method> table;
  return table;
}
}  // namespace

void BuiltinGameCode::Register(const std::string& type, const std::string& method, Method fn) {
  Table()[{type, method}] = std::move(fn);
}

const BuiltinGameCode::Method* BuiltinGameCode::Find(const std::string& type, const std::string& method) {
  auto it = Table().find({type, method});
  return it == Table().end() ? nullptr : &it->second;
}

void BuiltinGameCode::Clear() { Table().clear(); }

}  // namespace hatchway

/*
 * Keeps the process-wide host type records with two indexes, by C++ class and by name. Registering
 * goes through Named, so a class and its name lead to one record. Lookups return null on a miss,
 * except Require, which throws.
 */
#include "platform/lua/host_type.h"

#include <deque>
#include <unordered_map>

#include "platform/lua/script_error.h"

namespace hatchway {

namespace {

struct Table {
  std::deque<HostType> records;  // stable addresses
  std::unordered_map<std::type_index, HostType*> byClass;
  std::map<std::string, HostType*, std::less<>> byName;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

HostType& HostTypes::Named(std::string name) {
  auto& t = table();
  if (auto it = t.byName.find(name); it != t.byName.end()) return *it->second;
  HostType& record = t.records.emplace_back();
  record.name = std::move(name);
  // The key is copied from the record because name was moved from above.
  t.byName.emplace(record.name, &record);
  return record;
}

HostType& HostTypes::Register(const std::type_info& type, std::string name, const HostType* parent) {
  auto& t = table();
  // A class already registered keeps its record; the name and parent passed this time are ignored.
  if (auto it = t.byClass.find(type); it != t.byClass.end()) return *it->second;
  // May be a record that Named made earlier, which then gains its parent and class here.
  HostType& record = Named(std::move(name));
  record.parent = parent;
  t.byClass.emplace(type, &record);
  return record;
}

const HostType* HostTypes::Of(const std::type_info& type) {
  auto& t = table();
  auto it = t.byClass.find(type);
  return it == t.byClass.end() ? nullptr : it->second;
}

const HostType& HostTypes::Require(const std::type_info& type) {
  if (const HostType* record = Of(type)) return *record;
  throw ScriptError(std::string("host class without a script type record: ") + type.name());
}

const HostType* HostTypes::Find(std::string_view name) {
  auto& t = table();
  auto it = t.byName.find(name);
  return it == t.byName.end() ? nullptr : it->second;
}

}  // namespace hatchway

/*
 * Keeps one process-wide map from a component type's name to its factory, its scene fields and a
 * mark for types the system places itself. Registration fills the map; scene loading then runs
 * Check on a component's JSON and, once that passes, takes the factory from Find. That order
 * matters to the loader, because Find answers an unknown type with null.
 */
#include "platform/engine/component_registry.h"

#include <map>

#include <nlohmann/json.hpp>

namespace hatchway {

namespace {

struct Entry {
  ComponentRegistry::Factory make;
  std::vector<SceneField> fields;
  bool placedBySystem = false;
};

// Built on first use, so a type registered during static initialisation finds the map ready.
std::map<std::string, Entry>& Entries() {
  static std::map<std::string, Entry> e;
  return e;
}

template <class List, class Name>
std::string Listed(const List& list, Name name) {
  std::string out;
  for (const auto& e : list) out += (out.empty() ? "" : ", ") + std::string(name(e));
  return out.empty() ? "none" : out;
}

}  // namespace

void ComponentRegistry::Register(const std::string& type, Factory f, std::initializer_list<SceneFields> fields) {
  Entry entry{std::move(f), {}};
  for (const auto& list : fields) entry.fields.insert(entry.fields.end(), list.begin(), list.end());
  // Registering a type again replaces its whole entry and clears the system mark, so
  // MarkPlacedBySystem has to come after Register.
  Entries()[type] = std::move(entry);
}

void ComponentRegistry::MarkPlacedBySystem(const std::string& type) { Entries()[type].placedBySystem = true; }

bool ComponentRegistry::PlacedBySystem(const std::string& type) {
  auto& e = Entries();
  auto it = e.find(type);
  return it != e.end() && it->second.placedBySystem;
}

const ComponentRegistry::Factory* ComponentRegistry::Find(const std::string& type) {
  auto& e = Entries();
  auto it = e.find(type);
  // Map nodes stay where they are, so the pointer remains good while other types are registered.
  return it == e.end() ? nullptr : &it->second.make;
}

std::vector<std::string> ComponentRegistry::Types() {
  std::vector<std::string> out;
  for (const auto& [name, entry] : Entries()) out.push_back(name);
  return out;
}

std::vector<SceneField> ComponentRegistry::Fields(const std::string& type) {
  auto& e = Entries();
  auto it = e.find(type);
  return it == e.end() ? std::vector<SceneField>{} : it->second.fields;
}

std::optional<std::string> ComponentRegistry::Check(const nlohmann::json& component) {
  // The caller must have checked that "type" is there and is a string: reading a missing key of a
  // const json is undefined.
  const std::string type = component["type"].get<std::string>();
  auto& entries = Entries();
  auto it = entries.find(type);
  if (it == entries.end()) {
    return "unknown component type \"" + type + "\"; the types are " +
           Listed(entries, [](const auto& e) { return e.first; });
  }
  const auto& fields = it->second.fields;
  for (const auto& [key, value] : component.items()) {
    if (key == "type") continue;
    if (key == "enabled") {
      if (!value.is_boolean()) return type + ".enabled: expected true or false";
      continue;
    }
    const SceneField* field = nullptr;
    for (const auto& f : fields)
      if (f.name == key) field = &f;
    if (!field) {
      // "enabled" is written out here because it is accepted for a type without being in its field
      // list.
      return type + " has no field \"" + key + "\"; its fields are enabled" +
             (fields.empty() ? "" : ", " + Listed(fields, [](const SceneField& f) { return f.name; }));
    }
    if (!Fits(*field, value)) return type + "." + key + ": expected " + ExpectedText(*field);
  }
  return std::nullopt;
}

}  // namespace hatchway

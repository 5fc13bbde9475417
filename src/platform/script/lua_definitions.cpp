#include "platform/script/lua_definitions.h"

#include <set>
#include <sstream>

namespace hatchway {

namespace {

using Kind = ApiMember::Kind;

// A host type's name as an identifier: "Event<Vector2>" is Event_Vector2.
std::string Identifier(std::string name) {
  std::string out;
  for (char c : name) {
    if (c == '<' || c == ',') out += '_';
    else if (c != '>' && c != ' ') out += c;
  }
  return out;
}

// A property read from an object or class: its getter's result.
std::string PropertyType(const ApiMember& m) {
  const ApiSignature sig = m.Signature();
  return sig.results.empty() ? "any" : sig.results.front();
}

void WriteEnum(std::ostream& out, const ApiClass& c) {
  out << "---@enum " << c.name << "\n" << c.name << " = {\n";
  for (const ApiMember& m : c.members) out << "  " << m.name << " = " << m.value << ",\n";
  out << "}\n";
}

void WriteFunction(std::ostream& out, const std::string& owner, const ApiMember& m) {
  const ApiSignature sig = m.Signature();
  for (const ApiParam& p : sig.params) out << "---@param " << p.name << " " << (p.type.empty() ? "any" : p.type) << "\n";
  for (const std::string& r : sig.results) out << "---@return " << r << "\n";
  for (const std::string& form : m.Overloads()) out << "---@overload " << form << "\n";
  out << "function " << owner << (m.onInstance ? ":" : ".") << m.name << "(";
  for (std::size_t i = 0; i < sig.params.size(); ++i) {
    std::string name = sig.params[i].name;
    if (!name.empty() && name.back() == '?') name.pop_back();
    out << (i ? ", " : "") << name;
  }
  out << ") end\n";
}

void WriteClass(std::ostream& out, const ApiClass& c) {
  const std::string name = Identifier(c.name);
  out << "---@class " << name;
  if (!c.parent.empty()) out << " : " << Identifier(c.parent);
  out << "\n";
  bool functions = false;
  for (const ApiMember& m : c.members) {
    if (m.kind == Kind::Method) {
      functions = true;
    } else if (m.kind == Kind::Constant) {
      out << "---@field " << m.name << " integer constant\n";
    } else {
      out << "---@field " << m.name << " " << PropertyType(m) << (m.writable ? "" : " read-only") << "\n";
    }
  }
  if (!c.global && !functions) return;
  // A type of objects only still needs a table to hang its methods on.
  const std::string owner = c.global ? name : name.substr(name.rfind('.') + 1);
  out << (c.global ? "" : "local ") << owner << " = {}\n";
  for (const ApiMember& m : c.members) {
    if (m.kind != Kind::Method) continue;
    out << "\n";
    WriteFunction(out, owner, m);
  }
}

}  // namespace

std::string LuaDefinitions(const ScriptApi& api) {
  std::ostringstream out;
  out << "---@meta\n"
         "-- The host interface of the game module for the Lua language server, made from the registered\n"
         "-- bindings by `hatchway --lua-definitions`: do not edit (docs/game-module-api.md explains it).\n";
  std::set<std::string, std::less<>> written;
  for (const auto& [name, c] : api.classes()) {
    // A nested table needs its outer one.
    for (auto dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1)) {
      const std::string outer = name.substr(0, dot);
      if (api.classes().count(outer) || !written.insert(outer).second) continue;
      out << "\n" << outer << " = {}\n";
    }
    out << "\n";
    if (c.IsEnum()) WriteEnum(out, c);
    else WriteClass(out, c);
  }
  return out.str();
}

}  // namespace hatchway

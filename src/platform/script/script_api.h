#pragma once
// What a domain has been given to show script code, kept beside the Lua tables themselves so
// the interface can be listed: the editors' type definitions are made from it, and the suite
// checks it against the reference. Types are in the notation of the Lua language server
// ("string", "integer", "ResItem?", "fun(asset: any)").
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <lua.hpp>

namespace hatchway {

struct ApiParam {
  std::string name;
  std::string type;
};

struct ApiSignature {
  std::vector<ApiParam> params;
  std::vector<std::string> results;
};

// Filled in when the interface is listed, not when it is registered: a host type named in a
// signature may be registered after the member that names it.
using ApiDescriber = ApiSignature (*)();

struct ApiMember {
  enum class Kind { Method, Property, Constant };
  Kind kind = Kind::Method;
  std::string name;
  bool onInstance = false;  // called with `:` / read off an object, not off the class table
  bool writable = false;
  lua_Integer value = 0;  // of a constant
  ApiDescriber describe = nullptr;
  bool selfListed = false;
  // "(data: string, pos?: integer): string, integer" for a method, "string[]" for a property;
  // for a method described by its C++ signature it may give only the parameters' names
  // ("path, kind"). Empty: described by `describe` alone, or not at all ("any"). Other forms of
  // the same method follow, each after "; ".
  std::string declaration;

  ApiSignature Signature() const;
  // The other forms, as function types ("fun(t: Transform, x: number)").
  std::vector<std::string> Overloads() const;
};

struct ApiClass {
  std::string name;
  std::string parent;
  bool global = false;  // a global table, not only a type of objects
  std::vector<ApiMember> members;
  // Only constants, on the class table: an enumeration.
  bool IsEnum() const;
};

class ScriptApi {
 public:
  ApiClass& Class(std::string_view name);
  // A later registration of the same member replaces the earlier one, as in the Lua tables.
  void Add(std::string_view className, ApiMember member);
  const std::map<std::string, ApiClass, std::less<>>& classes() const { return classes_; }

 private:
  std::map<std::string, ApiClass, std::less<>> classes_;
};

// "fun(a: T, b: U): R".
std::string FunType(const ApiSignature& sig);

// Reads "(a: T, b?: U): R, S" (or "a, b" for names only); throws ScriptError on a malformed one.
ApiSignature ParseApiDeclaration(std::string_view declaration);

}  // namespace hatchway

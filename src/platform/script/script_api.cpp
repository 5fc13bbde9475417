/*
 * Keeps the listing of the script interface and turns the short declarations given with bindings
 * into signatures. ScriptApi gathers classes and members by name and parses nothing. Parsing waits
 * until ApiMember::Signature or Overloads is called, so a malformed declaration throws ScriptError
 * then and not at registration. Signature joins the names a declaration gives with the types the
 * binding describes.
 */
#include "platform/script/script_api.h"

#include <algorithm>

#include "platform/script/script_error.h"

namespace hatchway {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Splits at the commas outside brackets ("fun(a: T, b: U)" stays whole).
std::vector<std::string_view> SplitTop(std::string_view s) {
  std::vector<std::string_view> parts;
  int depth = 0;
  std::size_t from = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '(' || s[i] == '<' || s[i] == '{') ++depth;
    else if (s[i] == ')' || s[i] == '>' || s[i] == '}') --depth;
    else if (s[i] == ',' && depth == 0) {
      parts.push_back(Trim(s.substr(from, i - from)));
      from = i + 1;
    }
  }
  // Empty input gives no parts, but a trailing comma gives an empty last one: "a," yields "a" and
  // "".
  if (const auto last = Trim(s.substr(from)); !last.empty() || !parts.empty()) parts.push_back(last);
  return parts;
}

[[noreturn]] void Malformed(std::string_view declaration) {
  throw ScriptError("malformed declaration of a binding: " + std::string(declaration));
}

}  // namespace

// Parameters a of type integer and b without a type, with the result boolean, give "fun(a:
// integer, b: any): boolean".
std::string FunType(const ApiSignature& sig) {
  std::string fun = "fun(";
  for (std::size_t i = 0; i < sig.params.size(); ++i)
    fun += (i ? ", " : "") + sig.params[i].name + ": " + (sig.params[i].type.empty() ? "any" : sig.params[i].type);
  fun += ")";
  for (std::size_t i = 0; i < sig.results.size(); ++i) fun += (i ? ", " : ": ") + sig.results[i];
  return fun;
}

ApiSignature ParseApiDeclaration(std::string_view declaration) {
  ApiSignature sig;
  // Text without a leading parenthesis is a bare list of names: "a, b" gives two parameters with
  // empty types and no results.
  if (declaration.empty() || declaration.front() != '(') {
    for (auto name : SplitTop(declaration)) sig.params.push_back({std::string(name), ""});
    return sig;
  }
  int depth = 0;
  std::size_t close = std::string_view::npos;
  // Finds the parenthesis that matches the first one, so those of a nested function type are
  // passed over: in "(f: fun(x: T)): U" it is the second of the two closing ones.
  for (std::size_t i = 0; i < declaration.size() && close == std::string_view::npos; ++i) {
    if (declaration[i] == '(') ++depth;
    else if (declaration[i] == ')' && --depth == 0) close = i;
  }
  if (close == std::string_view::npos) Malformed(declaration);
  for (auto param : SplitTop(declaration.substr(1, close - 1))) {
    // The first colon ends the name; later ones belong to the type, as in "f: fun(x: T)".
    const auto colon = param.find(':');
    if (colon == std::string_view::npos) Malformed(declaration);
    sig.params.push_back({std::string(Trim(param.substr(0, colon))), std::string(Trim(param.substr(colon + 1)))});
  }
  auto rest = Trim(declaration.substr(close + 1));
  if (!rest.empty()) {
    if (rest.front() != ':') Malformed(declaration);
    for (auto result : SplitTop(rest.substr(1))) sig.results.emplace_back(result);
  }
  return sig;
}

ApiSignature ApiMember::Signature() const {
  if (kind == Kind::Constant) return {{}, {"integer"}};
  // A property's declaration is its type as it stands and takes precedence over the getter's
  // description.
  if (kind == Kind::Property && !declaration.empty()) return {{}, {declaration}};
  const std::string_view first = std::string_view(declaration).substr(0, declaration.find(';'));
  // A typed first form replaces whatever the binding describes; the forms after the semicolon are
  // left to Overloads.
  if (!first.empty() && first.front() == '(') return ParseApiDeclaration(first);
  // A plain function without a declaration may take and return anything.
  if (!describe && declaration.empty()) {
    if (kind == Kind::Method) return {{{"...", "any"}}, {"any"}};
    return {{}, {"any"}};
  }
  ApiSignature sig = describe ? describe() : ApiSignature{};
  // The object is dropped before the counts are compared, so a declaration names only the
  // arguments after it.
  if (selfListed && !sig.params.empty()) sig.params.erase(sig.params.begin());
  if (!declaration.empty()) {
    const ApiSignature names = ParseApiDeclaration(declaration);
    // Names are matched to types by position, so the counts must agree: "x, y" fits two described
    // parameters, "x" alone throws.
    if (names.params.size() != sig.params.size())
      throw ScriptError("the binding " + name + " takes " + std::to_string(sig.params.size()) +
                        " arguments, its declaration names " + std::to_string(names.params.size()));
    for (std::size_t i = 0; i < names.params.size(); ++i) sig.params[i].name = names.params[i].name;
  }
  return sig;
}

std::vector<std::string> ApiMember::Overloads() const {
  std::vector<std::string> forms;
  if (kind != Kind::Method) return forms;
  for (auto at = declaration.find(';'); at != std::string::npos; at = declaration.find(';', at + 1)) {
    // For the last form end is npos, and substr clips the oversized count to the end of the text.
    // "(a: T); (b: U)" gives the one overload "fun(b: U)".
    const auto end = declaration.find(';', at + 1);
    forms.push_back(FunType(ParseApiDeclaration(Trim(std::string_view(declaration).substr(at + 1, end - at - 1)))));
  }
  return forms;
}

bool ApiClass::IsEnum() const {
  // The emptiness test is needed because all_of is true for no members, which would make a bare
  // class an enum.
  return !members.empty() && std::all_of(members.begin(), members.end(), [](const ApiMember& m) {
    return m.kind == ApiMember::Kind::Constant && !m.onInstance;
  });
}

ApiClass& ScriptApi::Class(std::string_view name) {
  auto it = classes_.find(name);
  // The first mention of a name creates its class, so registration can add members without
  // declaring it.
  if (it == classes_.end()) {
    it = classes_.emplace(std::string(name), ApiClass{}).first;
    it->second.name = std::string(name);
  }
  return it->second;
}

void ScriptApi::Add(std::string_view className, ApiMember member) {
  auto& members = Class(className).members;
  // Registering a name again replaces the earlier member in its place in the list; a static and an
  // instance member may share a name.
  auto same = std::find_if(members.begin(), members.end(), [&](const ApiMember& m) {
    return m.name == member.name && m.onInstance == member.onInstance;
  });
  if (same != members.end()) *same = std::move(member);
  else members.push_back(std::move(member));
}

}  // namespace hatchway

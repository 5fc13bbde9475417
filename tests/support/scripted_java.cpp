/*
 * Answers bridge calls from maps filled in by the test. Each call first goes into the log, then
 * has its target checked, then is looked up by the target's class name and the member name; a
 * missing entry throws. Registered functions run on the caller's stack, so what they throw reaches
 * the caller.
 */
#include "support/scripted_java.h"

namespace hatchway {
namespace {

// Class "a.B", method "get" and arguments 0 and 1 give "a.B.get(0, 1)"; with no arguments the
// parentheses stay empty.
std::string Signature(const std::string& cls, const std::string& method, const JavaArgs& args) {
  std::string text = cls + "." + method + "(";
  for (std::size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + ToString(args[i]);
  return text + ")";
}

// Shared by the three maps. It dereferences target, so callers run CheckTarget first. The lookup
// uses the exact class name, so a method registered for a base class is not found through a
// derived one.
template <class Map>
const typename Map::mapped_type& Registered(const Map& map, const JavaObjectPtr& target, const std::string& name,
                                            const char* missing) {
  auto it = map.find({target->className(), name});
  if (it == map.end()) throw JavaException(std::string(missing) + ": " + target->className() + "." + name);
  return it->second;
}

}  // namespace

void ScriptedJava::AddClass(const std::string& cls) { classes_.insert(cls); }

void ScriptedJava::SetStatic(const std::string& cls, const std::string& field, JavaValue value) {
  AddClass(cls);
  statics_[{cls, field}] = std::move(value);
}

void ScriptedJava::AddStaticMethod(const std::string& cls, const std::string& method, StaticMethod fn) {
  AddClass(cls);
  staticMethods_[{cls, method}] = std::move(fn);
}

void ScriptedJava::AddMethod(const std::string& cls, const std::string& method, Method fn) {
  // Unlike the static registrations, this does not add the class, so FindClass still throws for it
  // unless it is registered separately.
  methods_[{cls, method}] = std::move(fn);
}

JavaObjectPtr ScriptedJava::FindClass(const std::string& name) {
  calls_.push_back("FindClass " + name);
  if (!classes_.contains(name)) throw JavaException("java.lang.ClassNotFoundException: " + name);
  return std::make_shared<JavaObject>(name, true);
}

JavaValue ScriptedJava::GetStatic(const JavaObjectPtr& cls, const std::string& field) {
  // Logged before the check so that a failed call shows up too, with a null target written as
  // "null".
  calls_.push_back("GetStatic " + (cls ? cls->className() : "null") + "." + field);
  CheckTarget(cls, true);
  return Registered(statics_, cls, field, "java.lang.NoSuchFieldError");
}

JavaValue ScriptedJava::CallStatic(const JavaObjectPtr& cls, const std::string& method, const JavaArgs& args) {
  calls_.push_back("CallStatic " + Signature(cls ? cls->className() : "null", method, args));
  CheckTarget(cls, true);
  return Registered(staticMethods_, cls, method, "java.lang.NoSuchMethodError")(args);
}

JavaValue ScriptedJava::Call(const JavaObjectPtr& obj, const std::string& method, const JavaArgs& args) {
  calls_.push_back("Call " + Signature(obj ? obj->className() : "null", method, args));
  CheckTarget(obj, false);
  return Registered(methods_, obj, method, "java.lang.NoSuchMethodError")(obj, args);
}

void ScriptedJava::Release(const JavaObjectPtr& obj) { calls_.push_back("Release " + ToString(obj)); }

}  // namespace hatchway

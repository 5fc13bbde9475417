#pragma once
// A Java bridge for tests: the test registers classes, static fields and methods by (class,
// name), the bridge records every call in order, and anything not registered fails with a
// JavaException as it would on a device that lacks it.
//
//   java->SetStatic(kPlayerActivityClass, "currentActivity", activity);
//   java->AddMethod("android.app.Activity", "getSystemService",
//                   [](const JavaObjectPtr&, const JavaArgs&) -> JavaValue { return nullptr; });
//   ... EXPECT_THAT(java->calls(), ElementsAre("FindClass com.x.A", "GetStatic com.x.A.f", ...));
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/java/java_bridge.h"

namespace hatchway {

class ScriptedJava final : public JavaBridge {
 public:
  using StaticMethod = std::function<JavaValue(const JavaArgs& args)>;
  using Method = std::function<JavaValue(const JavaObjectPtr& self, const JavaArgs& args)>;

  // A class FindClass finds. Registering a static field or method registers its class too.
  void AddClass(const std::string& cls);
  void SetStatic(const std::string& cls, const std::string& field, JavaValue value);
  void AddStaticMethod(const std::string& cls, const std::string& method, StaticMethod fn);
  // A method of every object whose class name is cls (not of the class reference itself).
  void AddMethod(const std::string& cls, const std::string& method, Method fn);

  // Every call so far, failed ones included: "FindClass java.util.TimeZone",
  // "GetStatic java.util.TimeZone.f", "CallStatic java.util.TimeZone.getDefault()",
  // "Call android.os.LocaleList.get(0)", "Release class java.util.TimeZone" (arguments and
  // released references as ToString(JavaValue) gives them).
  const std::vector<std::string>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  JavaObjectPtr FindClass(const std::string& name) override;
  JavaValue GetStatic(const JavaObjectPtr& cls, const std::string& field) override;
  JavaValue CallStatic(const JavaObjectPtr& cls, const std::string& method, const JavaArgs& args) override;
  JavaValue Call(const JavaObjectPtr& obj, const std::string& method, const JavaArgs& args) override;
  void Release(const JavaObjectPtr& obj) override;

 private:
  using Key = std::pair<std::string, std::string>;

  std::set<std::string> classes_;
  std::map<Key, JavaValue> statics_;
  std::map<Key, StaticMethod> staticMethods_;
  std::map<Key, Method> methods_;
  std::vector<std::string> calls_;
};

}  // namespace hatchway

#pragma once
// The Java bridge over JNI, on a real Java VM. Methods and static fields are found by name
// through reflection: a call takes the public method of that name whose parameters accept its
// arguments (int for an int or a long parameter, a long, boolean, String, long[], an object, or
// null for any reference). A Java exception reaches the caller as a JavaException whose text is
// the exception's class and message, and is never left pending. References handed out are the
// VM's global references, good until Release; everything else is released before a call returns.
// Strings cross as UTF-16, characters outside the Basic Multilingual Plane included.
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <jni.h>

#include "platform/java/java_bridge.h"
#include "platform/java/jni_vm.h"

namespace hatchway {

class JniJava final : public JavaBridge {
 public:
  // Attaches the calling thread to the VM if it is not yet; every call must come from that
  // thread, and one from another is refused with a JavaException. Destroy it on that thread too.
  explicit JniJava(JniVm& vm);
  ~JniJava() override;
  JniJava(const JniJava&) = delete;
  JniJava& operator=(const JniJava&) = delete;

  JavaObjectPtr FindClass(const std::string& name) override;
  JavaValue GetStatic(const JavaObjectPtr& cls, const std::string& field) override;
  JavaValue CallStatic(const JavaObjectPtr& cls, const std::string& method, const JavaArgs& args) override;
  JavaValue Call(const JavaObjectPtr& obj, const std::string& method, const JavaArgs& args) override;
  void Release(const JavaObjectPtr& obj) override;

  struct Member;      // a resolved method or field
  struct Reflection;  // the VM's reflection calls, looked up once

 private:
  JNIEnv* Env() const;
  jobject Ref(const JavaObjectPtr& target, bool isClass) const;
  const Member& Resolve(const JavaObjectPtr& target, bool isStatic, const std::string& name, const JavaArgs& args);
  JavaValue Invoke(const JavaObjectPtr& target, bool isStatic, const std::string& method, const JavaArgs& args);
  // A result as a value: a String, a long[], or a new global reference to anything else.
  JavaValue Value(jobject local) const;

  JavaVM* vm_;
  JNIEnv* env_ = nullptr;
  bool attached_ = false;  // by this bridge, which detaches again
  std::thread::id thread_;
  std::unique_ptr<Reflection> reflection_;
  std::map<std::string, std::unique_ptr<Member>> members_;
};

}  // namespace hatchway

#pragma once
// The way into Android's Java services: classes by name, static fields, static and instance
// methods by name with an argument list. Every failure is thrown as a JavaException, so a caller
// can catch them all and fall back to a defined value.
#include <string>

#include "platform/java/java_value.h"

namespace hatchway {

// The host's activity class; its static field "currentActivity" holds the running activity.
inline constexpr const char* kPlayerActivityClass = "com.hatchway.player.PlayerActivity";

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;

  // The class reference; throws when there is no such class.
  virtual JavaObjectPtr FindClass(const std::string& name) = 0;
  // cls must be a class reference, obj an object; a null one throws (NullPointerException).
  virtual JavaValue GetStatic(const JavaObjectPtr& cls, const std::string& field) = 0;
  virtual JavaValue CallStatic(const JavaObjectPtr& cls, const std::string& method, const JavaArgs& args) = 0;
  virtual JavaValue Call(const JavaObjectPtr& obj, const std::string& method, const JavaArgs& args) = 0;
  // Gives a reference the bridge handed out back to the Java side; never throws. The handle must
  // not be used afterwards.
  virtual void Release(const JavaObjectPtr& obj) = 0;
};

// For bridges: throws the JavaException that Java gives for a null target, or for a class
// reference where an object is wanted (isClass false) and the other way round.
void CheckTarget(const JavaObjectPtr& target, bool isClass);

// Releases a reference when the scope ends, on a failure as well.
class JavaLocal {
 public:
  JavaLocal(JavaBridge& bridge, JavaObjectPtr obj) : bridge_(bridge), obj_(std::move(obj)) {}
  ~JavaLocal() {
    if (obj_) bridge_.Release(obj_);
  }
  JavaLocal(const JavaLocal&) = delete;
  JavaLocal& operator=(const JavaLocal&) = delete;

  const JavaObjectPtr& get() const { return obj_; }

 private:
  JavaBridge& bridge_;
  JavaObjectPtr obj_;
};

}  // namespace hatchway

/*
 * Guards a bridge call's target; null is tested first because the class check and its message both
 * need an object.
 */
#include "platform/java/java_bridge.h"

namespace hatchway {

void CheckTarget(const JavaObjectPtr& target, bool isClass) {
  if (!target) throw JavaException("java.lang.NullPointerException");
  if (target->isClass() != isClass) {
    throw JavaException("java.lang.IllegalArgumentException: " + ToString(target) +
                        (isClass ? " is not a class" : " is a class"));
  }
}

}  // namespace hatchway

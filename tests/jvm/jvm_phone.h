#pragma once
// A test phone in the tests' Java VM: the stand-in Android classes (tests/jvm/java), set up
// through the JNI bridge itself.
#include "support/test_phone.h"

namespace hatchway::test {

std::unique_ptr<TestPhone> MakeJvmPhone(const PhoneSetup& setup);

}  // namespace hatchway::test

#pragma once
// A test phone on the scripted bridge.
#include "support/test_phone.h"

namespace hatchway::test {

std::unique_ptr<TestPhone> MakeScriptedPhone(const PhoneSetup& setup);

}  // namespace hatchway::test

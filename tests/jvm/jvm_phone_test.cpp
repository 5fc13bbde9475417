/*
 * Runs the shared PhoneCases against phones that MakeJvmPhone builds.
 */
#include "jvm/jvm_phone.h"
#include "support/phone_cases.h"

namespace hatchway::test {

INSTANTIATE_TEST_SUITE_P(Jvm, PhoneCases, ::testing::Values(PhoneKind{"jvm", &MakeJvmPhone}));

}  // namespace hatchway::test

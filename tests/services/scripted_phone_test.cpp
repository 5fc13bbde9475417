/*
 * Runs the shared phone cases against phones made by MakeScriptedPhone.
 */
#include "support/phone_cases.h"
#include "support/scripted_phone.h"

namespace hatchway::test {

INSTANTIATE_TEST_SUITE_P(Scripted, PhoneCases, ::testing::Values(PhoneKind{"scripted", &MakeScriptedPhone}));

}  // namespace hatchway::test

#pragma once
// The fixture of the cases in services/phone_cases_test.cpp, parameterised by the kind of phone:
//   INSTANTIATE_TEST_SUITE_P(Scripted, PhoneCases, ::testing::Values(PhoneKind{"scripted", &MakeScriptedPhone}));
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/engine/engine.h"
#include "platform/storage/prefs.h"
#include "support/test_phone.h"

namespace hatchway::test {

class PhoneCases : public ::testing::TestWithParam<PhoneKind> {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A new engine on a new phone of this kind set up as given.
  Engine& Start(const PhoneSetup& setup, std::shared_ptr<Prefs> prefs = nullptr);

  std::unique_ptr<TestPhone> phone;
  std::optional<Engine> engine;
};

}  // namespace hatchway::test

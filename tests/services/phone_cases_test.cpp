// The device-identity, locale and vibration cases, run against every kind of test phone: each
// test program that links this file instantiates PhoneCases with its own (scripted_phone_test.cpp,
// jvm/jvm_phone_test.cpp).
#include <gtest/gtest.h>

#include <optional>
#include <regex>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/storage/prefs.h"
#include "services/android_utils.h"
#include "services/common_util.h"
#include "services/device_utils.h"
#include "services/vibrate_manager.h"
#include "support/phone_cases.h"
#include "support/temp_dir.h"

namespace hatchway::test {

// Both classes keep static state that outlives an engine, so each test begins by clearing it.
void PhoneCases::SetUp() {
  AndroidUtils::Reset();
  VibrateManager::Reset();
}

// The engine ends before the statics are cleared, so whatever its shutdown still changes in them
// is cleared too.
void PhoneCases::TearDown() {
  engine.reset();
  AndroidUtils::Reset();
  VibrateManager::Reset();
}

// Tests call this once per table row, so it first ends the previous engine and clears the statics
// as between two tests. The phone comes from the suite's parameter, which is how the same cases
// run on each kind. The returned reference is valid only until the next Start or TearDown.
Engine& PhoneCases::Start(const PhoneSetup& setup, std::shared_ptr<Prefs> prefs) {
  TearDown();
  SetUp();
  phone = GetParam().make(setup);
  EngineOptions options;
  options.java = phone->java();
  options.prefs = std::move(prefs);
  engine.emplace(std::move(options));
  return *engine;
}

namespace {

using Phone = PhoneSetup;

TEST_P(PhoneCases, CountryCodeOfTheFirstLocale) {
  struct Case {
    const char* language;
    const char* country;
    const char* expected;
  };
  // Chinese keeps its country only for CN. Other countries, and none at all, give zh_xx. Any other
  // language takes the country as it is in lower case, so an empty one leaves the underscore at
  // the end, as in fr_. The last row shows that the case of the input does not matter for the CN
  // test either.
  const Case cases[] = {
      {"en", "US", "en_us"}, {"zh", "CN", "zh_cn"}, {"zh", "TW", "zh_xx"}, {"zh", "HK", "zh_xx"},
      {"zh", "SG", "zh_xx"}, {"zh", "", "zh_xx"},   {"fr", "", "fr_"},     {"TR", "TR", "tr_tr"},
      {"ZH", "cn", "zh_cn"},
  };
  for (const auto& c : cases) {
    Phone setup;
    setup.language = c.language;
    setup.country = c.country;
    Start(setup);
    EXPECT_EQ(DeviceUtils::GetCountryCode(), c.expected) << c.language << "_" << c.country;
  }
}

TEST_P(PhoneCases, CountryCodeFallsBackSilentlyWhenAnyStepFails) {
  Phone noLocales, emptyList, noActivity;
  noLocales.locales = Phone::Locales::Missing;  // a system without getLocales
  emptyList.locales = Phone::Locales::Empty;
  noActivity.activity = false;
  for (const Phone& setup : {noLocales, emptyList, noActivity}) {
    Start(setup);
    // The capture begins after Start, so only what the lookup itself logs can fail the test.
    LogCapture log;
    EXPECT_EQ(DeviceUtils::GetCountryCode(), "en_us");
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST_P(PhoneCases, TimezoneNameIsTheDefaultZonesId) {
  for (const char* zone : {"Asia/Shanghai", "America/Argentina/Buenos_Aires"}) {
    Phone setup;
    setup.timeZone = zone;
    Start(setup);
    EXPECT_EQ(DeviceUtils::GetTimezoneName(), zone);
  }
}

// The sources are tried in order: a non-empty advertising id, then the stored user id, then a new
// id, which is stored.
TEST_P(PhoneCases, UserIdIsTheAdvertisingIdElseTheStoredOrANewOne) {
  constexpr const char* kStored = "1700000000000_12345";
  const std::string kAdId = " 38400000-8cf0-11bd-b23e-10b96e40000d ";  // returned as it is
  struct Case {
    Phone::AdId adId;
    std::string advertisingId;
    bool activity;
    bool stored;             // a user id is stored before the run
    std::string expected;    // empty: a new one
  };
  const Case cases[] = {
      {Phone::AdId::Id, kAdId, true, false, kAdId},
      {Phone::AdId::Id, kAdId, true, true, kAdId},
      {Phone::AdId::Id, "", true, false, ""},  // an empty id counts as none
      {Phone::AdId::IdThrows, "", true, true, kStored},
      {Phone::AdId::NullInfo, "", true, true, kStored},
      {Phone::AdId::NoService, "", true, true, kStored},
      {Phone::AdId::NoService, "", true, false, ""},
      {Phone::AdId::Id, kAdId, false, true, kStored},  // no activity to ask with
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.adId) << " '" << c.advertisingId << "' " << c.activity
                                    << " " << c.stored);
    // Each row gets a folder of its own, so an id stored by one row cannot be found by the next.
    TempDir dir;
    auto prefs = std::make_shared<Prefs>(dir / kPrefsFileName);
    // The id is stored before the engine starts. The test shares the same Prefs object with the
    // engine and reads the outcome from it below.
    if (c.stored) prefs->SetString("user_id", kStored);
    Phone setup;
    setup.adId = c.adId;
    setup.advertisingId = c.advertisingId;
    setup.activity = c.activity;
    Start(setup, prefs);
    LogCapture log;
    const std::string id = CommonUtil::GetUserId();
    EXPECT_TRUE(log.Lines().empty());
    if (c.expected.empty()) {
      // A new id has the same shape as kStored: 13 digits, an underscore and 5 digits.
      EXPECT_TRUE(std::regex_match(id, std::regex(R"(\d{13}_\d{5})"))) << id;
      EXPECT_EQ(prefs->GetString("user_id"), id);
    } else {
      EXPECT_EQ(id, c.expected);
      // In the second row the advertising id is returned while the stored id stays kStored. In the
      // first row nothing was stored and the entry stays empty.
      EXPECT_EQ(prefs->GetString("user_id"), c.stored ? kStored : "");  // the advertising id is never stored
    }
  }
}

TEST_P(PhoneCases, WithoutAUsableVibratorVibrationSwitchesItselfOff) {
  struct Case {
    bool activity;
    Phone::Vibrator vibrator;
    bool enabled;  // after each call
    int lookups, vibrations;
  };
  // Without an activity there is nothing to ask for the service, so no lookup is counted. A failed
  // lookup counts once and is not repeated when the game turns vibration on again. When vibrate
  // throws, the first call and the one after turning it on again each reach the vibrator, and the
  // third finds it off, which makes 2.
  const Case cases[] = {
      {true, Phone::Vibrator::Present, true, 1, 3},
      {false, Phone::Vibrator::Present, false, 0, 0},
      {true, Phone::Vibrator::NoService, false, 1, 0},
      {true, Phone::Vibrator::LookupThrows, false, 1, 0},
      {true, Phone::Vibrator::VibrateThrows, false, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.activity << " " << static_cast<int>(c.vibrator));
    Phone setup;
    setup.activity = c.activity;
    setup.vibrator = c.vibrator;
    auto& engine = Start(setup);
    // Calls less than 0.1 s of game time apart are dropped, and the last time starts at 0. Without
    // a step before each call, the counts would show that limit and not the state of the vibrator.
    engine.Step(0.1f);
    VibrateManager::Short();
    EXPECT_EQ(VibrateManager::enabled, c.enabled);
    VibrateManager::enabled = true;  // the game turns it on again: the same result, no new lookup
    engine.Step(0.1f);
    VibrateManager::Short();
    EXPECT_EQ(VibrateManager::enabled, c.enabled);
    engine.Step(0.1f);
    VibrateManager::Short();  // left off, nothing is asked
    EXPECT_EQ(VibrateManager::enabled, c.enabled);
    // Start made a new phone for this row, so the counters hold this row's three calls only.
    EXPECT_EQ(phone->vibratorLookups(), c.lookups);
    EXPECT_EQ(phone->shortVibrations(), c.vibrations);
  }
}

}  // namespace
}  // namespace hatchway::test

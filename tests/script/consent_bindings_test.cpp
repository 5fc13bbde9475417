/*
 * Checks that consent calls made in Lua reach the ad service and that its answers come back as Lua
 * values. The fixture starts an empty module and installs a ScriptedAdService, which keeps the
 * callbacks it receives, so the test fires them itself and chooses each answer.
 */
#include <gtest/gtest.h>

#include "support/script_host.h"
#include "support/scripted_ad_service.h"

namespace hatchway {
namespace {

class ConsentBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Start("MainManager = {}\nfunction MainManager.Init() end\n");
    host.res.engine().services.ads = ads;
  }
  test::ScriptHost host;
  std::shared_ptr<test::ScriptedAdService> ads = std::make_shared<test::ScriptedAdService>();
};

TEST_F(ConsentBindingsTest, TheConsentCallbacksGetTheFormAndTheErrorAsTheNetworkGivesThem) {
  ads->consentFormAvailable = true;
  ads->consentStatus = ConsentStatus::Required;
  ASSERT_EQ(host.Run(R"(
    got = {}
    ConsentInformation.Update(function(e) got[#got + 1] = "updated " .. tostring(e) end)
    ConsentForm.Load(function(form, e)
      got[#got + 1] = "loaded " .. tostring(form ~= nil) .. " " .. tostring(e)
      if form then form:Show(function(e2) got[#got + 1] = "dismissed " .. tostring(e2) end) end
    end)
  )"), "");
  // Nothing has been answered yet; these sizes also guard the [0] accesses below.
  ASSERT_EQ(ads->consentInfoUpdates.size(), 1u);
  ASSERT_EQ(ads->consentFormLoads.size(), 1u);
  // An AdError arrives in Lua as its message text, and an absent error as nil.
  ads->consentInfoUpdates[0](AdError{"offline"});
  auto form = std::make_shared<test::ScriptedConsentForm>();
  ads->consentFormLoads[0](form, std::nullopt);
  ASSERT_EQ(form->shows.size(), 1u);
  form->shows[0](std::nullopt);
  // The same load callback is fired again, now without a form, so the script takes the branch that
  // skips Show.
  ads->consentFormLoads[0](nullptr, AdError{"no form"});
  EXPECT_EQ(host.Eval("table.concat(got, '; ')"),
            "updated offline; loaded true nil; dismissed nil; loaded false no form");
  EXPECT_EQ(host.Eval("ConsentInformation.isConsentFormAvailable"), "true");
  EXPECT_EQ(host.Eval("ConsentInformation.status == ConsentStatus.Required"), "true");
}

}  // namespace
}  // namespace hatchway

// The launcher's consent chain for the advertising service, driven through the scripted service.
#include <gtest/gtest.h>

#include "launch/main.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene_object.h"
#include "support/scripted_ad_service.h"

namespace hatchway::test {
namespace {

// Walks Main's consent chain one callback at a time, with the test playing the advertising
// service. The scripted service only stores the callbacks it is given, in consentFormLoads and in
// the form's shows, so their number tells how far the chain has come, and calling one gives the
// service's answer. Main is disabled, which keeps the boot out of the way even when a frame is
// stepped.
class ConsentTest : public ::testing::Test {
 protected:
  ConsentTest() {
    EngineOptions o;
    o.services.ads = ads;
    engine = std::make_unique<Engine>(std::move(o));
    main = SceneObject::Create("Launcher")->AddComponent<Main>();
    main->enabled = false;  // the chain only, no boot
  }

  // Member initializers run before the constructor's body, so the service exists when the engine
  // options take it.
  std::shared_ptr<ScriptedAdService> ads = std::make_shared<ScriptedAdService>();
  std::unique_ptr<Engine> engine;
  Main* main = nullptr;
  LogCapture log;
};

TEST_F(ConsentTest, RequiredFormIsShownAndLoadedAgainAfterEachDismissal) {
  ads->consentFormAvailable = true;
  ads->consentStatus = ConsentStatus::Required;
  main->OnConsentInfoUpdated(std::nullopt);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "OnConsentInfoUpdated True"));
  ASSERT_EQ(ads->consentFormLoads.size(), 1u);

  auto form = std::make_shared<ScriptedConsentForm>();
  ads->consentFormLoads[0](form, std::nullopt);
  EXPECT_EQ(main->_consentForm, form);
  ASSERT_EQ(form->shows.size(), 1u);
  // Dismissed without an error while consent is still required, which makes Main ask for the next
  // form.
  form->shows[0](std::nullopt);
  EXPECT_EQ(ads->consentFormLoads.size(), 2u) << "a dismissed form is loaded again";

  // Emptied so that a second show would be noticed below.
  form->shows.clear();
  ads->consentStatus = ConsentStatus::Obtained;
  ads->consentFormLoads[1](form, std::nullopt);
  EXPECT_TRUE(form->shows.empty()) << "only a required consent shows the form";
}

TEST_F(ConsentTest, ErrorsAreLoggedAndEndTheChain) {
  ads->consentFormAvailable = true;
  // A form is available, so only the error can be what stops the load.
  main->OnConsentInfoUpdated(AdError{"no network"});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no network"));
  EXPECT_TRUE(ads->consentFormLoads.empty());

  main->LoadConsentForm();
  ads->consentFormLoads[0](nullptr, AdError{"form failed"});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "form failed"));
  EXPECT_EQ(main->_consentForm, nullptr);

  main->OnShowForm(AdError{"dismiss failed"});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "dismiss failed"));
  // Still the one load asked for by hand: a dismissal with an error does not fetch another form.
  EXPECT_EQ(ads->consentFormLoads.size(), 1u);
}

TEST_F(ConsentTest, NoFormAvailableLoadsNothingAndAGoneLauncherIgnoresLateCallbacks) {
  main->OnConsentInfoUpdated(std::nullopt);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "OnConsentInfoUpdated False"));
  EXPECT_TRUE(ads->consentFormLoads.empty());

  // Asked for directly to leave a load pending, whose callback is then called after Main is gone.
  main->LoadConsentForm();
  SceneObject::Destroy(main);
  engine->Step(0);
  ads->consentFormLoads[0](std::make_shared<ScriptedConsentForm>(), std::nullopt);  // must not touch the gone Main
}

}  // namespace
}  // namespace hatchway::test

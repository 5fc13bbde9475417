#pragma once
// An engine on a virtual clock with the scripted ad service, recording analytics and
// attribution, a started routine scheduler and a log capture; every ad manager reset around it.
#include <gtest/gtest.h>

#include <memory>

#include "ads/ad_managers.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene_object.h"
#include "services/coroutine_manager.h"
#include "support/recording_analytics.h"
#include "support/recording_attribution.h"
#include "support/scripted_ad_service.h"

namespace hatchway::test {

class AdTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.25f;

  explicit AdTest(std::shared_ptr<Prefs> prefs = nullptr) {
    ResetAdManagers();
    CoroutineManager::Reset();
    EngineOptions options;
    options.prefs = std::move(prefs);
    options.services.ads = ads;
    options.services.analytics = analytics;
    options.services.attribution = attribution;
    engine = std::make_unique<Engine>(std::move(options));
    scheduler = SceneObject::Create("Main")->AddComponent<CoroutineManager>();
    engine->Step(kFrame);
  }
  ~AdTest() override {
    engine.reset();
    ResetAdManagers();
    CoroutineManager::Reset();
  }

  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine->Step(kFrame);
  }
  // Frame time passes in whole frames of kFrame.
  void Wait(float seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5f)); }

  LogCapture log;
  std::shared_ptr<ScriptedAdService> ads = std::make_shared<ScriptedAdService>();
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<RecordingAttribution> attribution = std::make_shared<RecordingAttribution>();
  std::unique_ptr<Engine> engine;
  CoroutineManager* scheduler = nullptr;
};

}  // namespace hatchway::test

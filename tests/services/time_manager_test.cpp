#include "services/time_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "support/recording_analytics.h"
#include "support/sntp_responder.h"
#include "support/step_until.h"

namespace hatchway {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

constexpr auto kDay = sys_days{year{2024} / 1 / 1};
constexpr std::int64_t kDayUnix = 1'704'067'200;  // even

class TimeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { TimeManager::Reset(); }
  void TearDown() override {
    engine_.reset();
    TimeManager::Reset();
  }

  // An engine whose device clock starts at start. The exchange finds no IPv4 address (nothing
  // is sent) unless a test points it at a responder.
  Engine& Start(system_clock::time_point start) {
    EngineOptions options;
    options.clockStart = start;
    options.services.analytics = analytics_;
    engine_ = std::make_unique<Engine>(std::move(options));
    TimeManager::hostAry = {"::1", "::1"};
    return *engine_;
  }

  std::shared_ptr<test::RecordingAnalytics> analytics_ = std::make_shared<test::RecordingAnalytics>();
  std::unique_ptr<Engine> engine_;
};

TEST_F(TimeManagerTest, BeforeInitTheClockIsTheRoundedTimeSinceStart) {
  auto& engine = Start(kDay);
  engine.Step(2.5f);
  EXPECT_EQ(TimeManager::timestamp(), 2);
  EXPECT_FALSE(TimeManager::enabled());
}

TEST_F(TimeManagerTest, ProvisionalClockRoundsTheDeviceTimeHalvesToEven) {
  const struct {
    system_clock::duration past;
    std::int64_t unix;
  } cases[] = {
      {500ms, kDayUnix},          // .5 of an even second stays
      {1500ms, kDayUnix + 2},     // .5 of an odd one goes up
      {499999us, kDayUnix},
      {500001us, kDayUnix + 1},
  };
  for (const auto& c : cases) {
    TimeManager::Reset();
    Start(kDay + c.past);
    TimeManager::Init();
    EXPECT_EQ(TimeManager::timestamp(), c.unix);
    engine_.reset();
  }
}

TEST_F(TimeManagerTest, ElapsedUnscaledTimeIsRoundedHalvesToEvenAndTheDeviceClockIsIgnored) {
  auto& engine = Start(kDay);
  TimeManager::Init();
  engine.clock.Move(hours(-30));  // the player sets the device clock back
  const struct {
    float step;
    std::int64_t added;
  } steps[] = {{0.5f, 0}, {1.0f, 2}, {1.0f, 2}, {1.0f, 4}};  // at 0.5, 1.5, 2.5 and 3.5 s
  for (const auto& s : steps) {
    engine.Step(s.step);
    EXPECT_EQ(TimeManager::timestamp(), kDayUnix + s.added) << Time::unscaledTime;
  }
  EXPECT_FALSE(TimeManager::enabled());
}

TEST_F(TimeManagerTest, AnAnswerReplacesTheDeviceTimeForGood) {
  auto& engine = Start(kDay - hours(24 * 400));  // the device is more than a year behind
  test::SntpResponder responder;
  const auto server = kDay + hours(5) + 1500ms;  // rounds up to the even second
  responder.SetTransmitTime(server);
  TimeManager::hostAry = {"127.0.0.1", "127.0.0.1"};
  TimeManager::port = responder.port();

  TimeManager::Init();
  const auto provisional = TimeManager::timestamp();
  EXPECT_EQ(provisional, kDayUnix - 400 * 86400);
  ASSERT_TRUE(test::StepUntil(engine, [] { return TimeManager::enabled(); }));
  const std::int64_t serverUnix = kDayUnix + 5 * 3600 + 2;
  EXPECT_EQ(TimeManager::timestamp(), serverUnix);

  engine.clock.Move(hours(48));
  engine.Step(1.5f);
  EXPECT_EQ(TimeManager::timestamp(), serverUnix + 2);

  // Later Inits change nothing: no new client, no new exchange.
  const auto* client = TimeManager::ntpClient.get();
  TimeManager::Init();
  EXPECT_EQ(TimeManager::ntpClient.get(), client);
  EXPECT_EQ(TimeManager::timestamp(), serverUnix + 2);
  EXPECT_EQ(responder.Requests().size(), 1u);
  ASSERT_EQ(analytics_->calls.size(), 2u);
  EXPECT_EQ(analytics_->calls[0].id, "ServerTimes:Connect");
  EXPECT_EQ(analytics_->calls[1].id, "ServerTimes:ConnectSuccess");
}

}  // namespace
}  // namespace hatchway

// The network clock against an SNTP responder on loopback, over real UDP sockets and workers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "services/time_manager.h"
#include "support/recording_analytics.h"
#include "support/sntp_responder.h"
#include "support/step_until.h"

namespace hatchway {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using test::SntpAnswer;

// Falls on a whole hour, so the conversion to Unix seconds below loses nothing and timestamps can
// be compared exactly.
constexpr auto kServerTime = sys_days{year{2031} / 5 / 6} + 7h;
const std::int64_t kServerUnix = duration_cast<seconds>(kServerTime.time_since_epoch()).count();
// A label longer than DNS allows: the resolver refuses it without sending a query.
const std::string kUnresolvable = std::string(64, 'a') + ".invalid";
// Failure events are this prefix followed by the reason, so tests can match the whole event or
// only its start.
const std::string kFail = "ServerTimes:ConnectSuccessFail:";

// TimeManager keeps its state in statics, so the fixture resets it before and after each test. The
// responder already has its port when the constructor body runs, and the analytics recorder is
// shared with the engine so that tests can read what was sent.
class SntpExchangeTest : public ::testing::Test {
 protected:
  SntpExchangeTest() {
    TimeManager::Reset();
    EngineOptions options;
    options.clockStart = kServerTime - hours(1000);  // the device clock is far off
    options.services.analytics = analytics_;
    engine_ = std::make_unique<Engine>(std::move(options));
    responder_.SetTransmitTime(kServerTime);
    // Both entries lead to the same responder, so an exchange that fails on the first host shows
    // up there as a second request.
    TimeManager::hostAry = {"127.0.0.1", "127.0.0.1"};
    TimeManager::port = responder_.port();
  }
  // The engine goes first, and with it any routine still running, before the static state is
  // cleared.
  ~SntpExchangeTest() override {
    engine_.reset();
    TimeManager::Reset();
  }

  // Steps until the exchange routine has ended (engine-owned, so the only routine).
  bool RunExchange() {
    // Call it after TimeManager::Init, which starts the routine; the count falls to zero whether
    // the exchange succeeded or failed, so callers check the outcome themselves.
    return test::StepUntil(*engine_, [this] { return engine_->routines.Count() == 0; });
  }
  // The clock sends plain events only.
  std::vector<std::string> events() const {
    std::vector<std::string> ids;
    for (const auto& call : analytics_->calls) ids.push_back(call.id);
    return ids;
  }

  std::shared_ptr<test::RecordingAnalytics> analytics_ = std::make_shared<test::RecordingAnalytics>();
  test::SntpResponder responder_;
  std::unique_ptr<Engine> engine_;
};

// Good and Long are both accepted, so extra bytes do no harm, while a short reply or one in client
// mode is refused.
TEST_F(SntpExchangeTest, RepliesAreAcceptedOnLengthAndModeAlone) {
  const std::string invalid = kFail + "Invalid response from 127.0.0.1";
  const struct {
    SntpAnswer answer;
    bool enabled;
    std::vector<std::string> events;
  } cases[] = {
      {SntpAnswer::Good, true, {"ServerTimes:Connect", "ServerTimes:ConnectSuccess"}},
      {SntpAnswer::Long, true, {"ServerTimes:Connect", "ServerTimes:ConnectSuccess"}},
      {SntpAnswer::ClientMode, false, {"ServerTimes:Connect", invalid, invalid}},
      {SntpAnswer::Short, false, {"ServerTimes:Connect", invalid, invalid}},
  };
  // The rows share one fixture, so the clock and the recorded events are cleared each time. The
  // responder keeps its requests, so new ones are counted from the size taken before Init.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    TimeManager::Reset();
    TimeManager::hostAry = {"127.0.0.1", "127.0.0.1"};
    TimeManager::port = responder_.port();
    analytics_->Clear();
    const auto before = responder_.Requests().size();
    responder_.SetAnswer(c.answer);

    TimeManager::Init();
    ASSERT_TRUE(RunExchange());
    EXPECT_EQ(TimeManager::enabled(), c.enabled);
    EXPECT_EQ(TimeManager::timestamp() == kServerUnix, c.enabled);
    EXPECT_EQ(events(), c.events);
    // One request per attempt, each rebuilt as a whole client packet.
    const auto requests = responder_.Requests();
    // A good answer ends the exchange at the first host; a refused one moves on to the second,
    // which makes two requests and two failure events.
    ASSERT_EQ(requests.size() - before, c.enabled ? 1u : 2u);
    for (auto i = before; i < requests.size(); ++i) {
      EXPECT_EQ(requests[i].size(), 48u);
      // In binary 00 011 011: no leap warning, version 3, mode 3 for a client.
      EXPECT_EQ(requests[i][0], 0x1B);
    }
  }
}

TEST_F(SntpExchangeTest, NoReplyTimesOutEachReceiveAfterItsOwnWait) {
  responder_.SetAnswer(SntpAnswer::Silent);
  TimeManager::Init();
  // Engine time, not wall time, so the bounds below measure what the routine waited in steps.
  const double started = Time::unscaledTime;
  ASSERT_TRUE(RunExchange());
  EXPECT_EQ(events(), (std::vector<std::string>{"ServerTimes:Connect", kFail + "ReceiveTimeOut", kFail + "ReceiveTimeOut"}));
  EXPECT_EQ(responder_.Requests().size(), 2u);
  // Two receive waits of 3 s; resolving and sending took a few frames each.
  EXPECT_GE(Time::unscaledTime - started, 6.0);
  EXPECT_LT(Time::unscaledTime - started, 7.0);
  EXPECT_FALSE(TimeManager::enabled());
  // Without an accepted answer the timestamp runs on from the device clock: its start plus the
  // elapsed time, rounded, so 6.2 s adds 6.
  EXPECT_EQ(TimeManager::timestamp(), duration_cast<seconds>((kServerTime - hours(1000)).time_since_epoch()).count() +
                                          std::lrint(Time::unscaledTime - started));
}

TEST_F(SntpExchangeTest, AFailedFirstHostFallsThroughToTheSecond) {
  const struct {
    std::string firstHost;
    std::string failure;  // empty: the resolver's own message, whatever it is
  } cases[] = {
      {kUnresolvable, ""},
      {"::1", kFail + "CanntgetIpInfo"},  // IPv6 only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstHost);
    // Reset comes before the hosts and port are set, so that each row starts from a clock that is
    // not enabled.
    TimeManager::Reset();
    TimeManager::hostAry = {c.firstHost, "127.0.0.1"};
    TimeManager::port = responder_.port();
    analytics_->Clear();

    TimeManager::Init();
    ASSERT_TRUE(RunExchange());
    EXPECT_TRUE(TimeManager::enabled());
    EXPECT_EQ(TimeManager::timestamp(), kServerUnix);
    // Stops the test here on a wrong count, since the lines below index the list.
    ASSERT_EQ(events().size(), 3u);
    EXPECT_EQ(events()[0], "ServerTimes:Connect");
    if (c.failure.empty()) {
      // The wording comes from the system's resolver and can vary, so only the prefix and some
      // text after it are required.
      EXPECT_TRUE(events()[1].starts_with(kFail) && events()[1].size() > kFail.size()) << events()[1];
    } else {
      EXPECT_EQ(events()[1], c.failure);
    }
    EXPECT_EQ(events()[2], "ServerTimes:ConnectSuccess");
  }
}

// The two hosts fail for different reasons, which lets the events show their order: the resolver's
// own message first, then the missing IPv4 address.
TEST_F(SntpExchangeTest, BothHostsFailingSendsExactlyThreeEventsInHostOrder) {
  TimeManager::hostAry = {kUnresolvable, "::1"};
  TimeManager::Init();
  ASSERT_TRUE(RunExchange());
  for (int i = 0; i < 20; ++i) engine_->Step(1);  // nothing is retried later
  ASSERT_EQ(events().size(), 3u);
  EXPECT_EQ(events()[0], "ServerTimes:Connect");
  EXPECT_TRUE(events()[1].starts_with(kFail));
  EXPECT_NE(events()[1], kFail + "CanntgetIpInfo");
  EXPECT_EQ(events()[2], kFail + "CanntgetIpInfo");
  EXPECT_FALSE(TimeManager::enabled());
}

TEST_F(SntpExchangeTest, ASecondInitWhileTheFirstExchangeRunsTakesOverTheResult) {
  responder_.Hold();
  // Builds a condition for StepUntil that reads the request count afresh each time; n is copied
  // because the condition outlives this call.
  const auto requestsAre = [this](std::size_t n) { return [this, n] { return responder_.Requests().size() == n; }; };
  TimeManager::Init();
  // Waits until the first request has arrived before the second Init, so the responder holds the
  // first client's request ahead of the second's.
  ASSERT_TRUE(test::StepUntil(*engine_, requestsAre(1)));
  // Kept only to compare addresses; it is not dereferenced after the second Init.
  const auto* first = TimeManager::ntpClient.get();
  TimeManager::Init();
  ASSERT_NE(TimeManager::ntpClient.get(), first);
  ASSERT_TRUE(test::StepUntil(*engine_, requestsAre(2)));
  ASSERT_EQ(engine_->routines.Count(), 2u);

  // The first client's answer comes back, and is not stored.
  responder_.SetTransmitTime(kServerTime - hours(5));
  responder_.Release();
  // One routine left means the first exchange has ended while the second still waits for its held
  // answer. The clock must stay disabled, although the first client did get a reply.
  ASSERT_TRUE(test::StepUntil(*engine_, [this] { return engine_->routines.Count() == 1; }));
  EXPECT_FALSE(TimeManager::enabled());

  responder_.SetTransmitTime(kServerTime);
  responder_.Release();
  ASSERT_TRUE(RunExchange());
  EXPECT_TRUE(TimeManager::enabled());
  EXPECT_EQ(TimeManager::timestamp(), kServerUnix);
  // Two connects but one success: the replaced client's answer is not reported either.
  EXPECT_EQ(events(), (std::vector<std::string>{"ServerTimes:Connect", "ServerTimes:Connect", "ServerTimes:ConnectSuccess"}));
}

// Replaced before its first wait was over: it still asks both hosts and reports each failure.
TEST_F(SntpExchangeTest, AClientReplacedInTheFrameItStartedStillFinishesItsExchange) {
  responder_.SetAnswer(SntpAnswer::ClientMode);
  // No step is taken between the two calls, so the first client is replaced before the engine can
  // advance its routine.
  TimeManager::Init();
  TimeManager::Init();
  ASSERT_TRUE(RunExchange());
  // Two clients each ask two hosts, which gives four requests and, as each reply is refused, four
  // failure events.
  EXPECT_EQ(responder_.Requests().size(), 4u);
  const std::string invalid = kFail + "Invalid response from 127.0.0.1";
  EXPECT_EQ(events(), (std::vector<std::string>{"ServerTimes:Connect", "ServerTimes:Connect", invalid, invalid, invalid,
                                                invalid}));
  EXPECT_FALSE(TimeManager::enabled());
}

}  // namespace
}  // namespace hatchway

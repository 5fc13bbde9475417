/*
 * Exercises the desktop services and their events log against real files, reading back what was
 * written. The service tests build an engine around one shared log, call the services as a game
 * would, and compare the lines or the threads the completions arrive on. Social completions need
 * an engine step to be delivered, while app service completions come from another thread and are
 * awaited through a future. The log tests leave the engine out and append directly, from two
 * threads at once or to a device that refuses writes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"
#include "platform/services/attribution.h"
#include "platform/services/desktop_services.h"
#include "platform/services/social.h"
#include "integration/file_text.h"
#include "support/temp_dir.h"

namespace hatchway {
namespace {

using ::testing::ElementsAre;
using test::ReadLines;

TEST(DesktopServicesTest, EveryCallIsOneLineInOrderWithItsTime) {
  test::TempDir dir;
  auto file = dir / kEventsLogFileName;
  // Atomic because the app services completion runs on another thread and logs from there, which
  // reads this clock.
  std::atomic<double> now{0.5};
  auto log = std::make_shared<EventsLog>(file, [&now] { return now.load(); });
  EngineOptions options;
  options.app.dataPath = dir.path();
  options.services = MakeDesktopServices(log);
  Engine engine(std::move(options));
  auto& services = engine.services;

  services.analytics->Initialize();
  services.analytics->LogEvent("LoadVersion:Start:1.0");
  services.analytics->LogAdEvent(AdAction::Request, AdType::RewardedVideo, "admob", "ca-app-pub-1/2");
  now = 1.25;
  services.attribution->TrackEvent("AD10");
  // Init writes its line at once, at 1.25, but the completion waits for the next step. The clock
  // is moved to 2 before that step, so the activate line carries 2.0.
  services.social->Init([&] { services.social->ActivateApp(); });
  now = 2;
  engine.Step(0.1f);
  std::promise<DependencyStatus> checked;
  // The future is set only after DefaultInstance has logged. Waiting for it fixes the order of the
  // lines: without the wait, the event logged next by this thread could land before
  // defaultInstance.
  services.appServices->CheckAndFixDependenciesAsync([&](DependencyStatus status) {
    services.appServices->DefaultInstance();
    checked.set_value(status);
  });
  auto done = checked.get_future();
  ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(done.get(), DependencyStatus::Available);
  // A lone 0xFF is not valid UTF-8. The line must still be written, with the byte replaced by
  // U+FFFD, which is EF BF BD in the expected text.
  services.analytics->LogEvent("bad \xff byte");

  // Lines are compared as text, so the order of the keys and the form of the numbers count too.
  // The two literals of the ad event join into one element, which makes nine lines.
  EXPECT_THAT(ReadLines(file),
              ElementsAre(R"({"kind":"analytics","id":"init","t":0.5})",
                          R"({"kind":"analytics","id":"LoadVersion:Start:1.0","t":0.5})",
                          R"({"kind":"ad","action":"Request","adType":"RewardedVideo","network":"admob",)"
                          R"("placement":"ca-app-pub-1/2","t":0.5})",
                          R"({"kind":"attribution","id":"AD10","t":1.25})",
                          R"({"kind":"social","id":"init","t":1.25})", R"({"kind":"social","id":"activate","t":2.0})",
                          R"({"kind":"appServices","id":"check","t":2.0})",
                          R"({"kind":"appServices","id":"defaultInstance","t":2.0})",
                          "{\"kind\":\"analytics\",\"id\":\"bad \xEF\xBF\xBD byte\",\"t\":2.0}"));

  // A later run appends to the same file.
  EventsLog(file, [] { return 0.0; }).Append({{"kind", "attribution"}, {"id", "AD20"}});
  auto lines = ReadLines(file);
  // The nine lines from above plus the new one; opening the file again must not truncate it.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines.back(), R"({"kind":"attribution","id":"AD20","t":0.0})");
}

TEST(DesktopServicesTest, CompletionsArriveWhereTheirCallersExpectThem) {
  test::TempDir dir;
  EngineOptions options;
  options.app.dataPath = dir.path();
  options.services = MakeDesktopServices(std::make_shared<EventsLog>(dir / kEventsLogFileName));
  Engine engine(std::move(options));

  // Social: on the main thread, at the start of the next frame, not inside Init.
  const auto mainThread = std::this_thread::get_id();
  int socialDone = 0;
  engine.services.social->Init([&] {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    ++socialDone;
  });
  EXPECT_EQ(socialDone, 0);
  engine.Step(0.02f);
  EXPECT_EQ(socialDone, 1);
  // A second step shows that the completion is delivered once and not repeated each frame.
  engine.Step(0.02f);
  EXPECT_EQ(socialDone, 1);

  // App services: never on the calling thread.
  std::promise<std::thread::id> where;
  // The thread id is handed over through a promise, so the comparison is made on the main thread
  // after the callback has run.
  engine.services.appServices->CheckAndFixDependenciesAsync(
      [&](DependencyStatus) { where.set_value(std::this_thread::get_id()); });
  auto id = where.get_future();
  ASSERT_EQ(id.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_NE(id.get(), mainThread);
}

TEST(EventsLogTest, ConcurrentAppendsGiveWholeLines) {
  test::TempDir dir;
  auto file = dir / kEventsLogFileName;
  constexpr int kPerThread = 2000;
  {
    EventsLog log(file, [] { return 1.0; });
    auto writer = [&log](const std::string& who) {
      // The 200 extra characters make each line long, which gives the two writers more chance to
      // collide within one.
      for (int i = 0; i < kPerThread; ++i) log.Append({{"kind", who}, {"id", std::to_string(i) + std::string(200, 'x')}});
    };
    std::thread a(writer, "a");
    std::thread b(writer, "b");
    // Both threads use the log by reference, so they must be finished before the scope ends and
    // destroys it.
    a.join();
    b.join();
  }
  // The next number expected from each writer. Lines of a and b may mix freely, but each writer's
  // own lines must keep their order: a0, b0, a1 passes, while a1 before a0 fails.
  std::map<std::string, int> next{{"a", 0}, {"b", 0}};
  auto lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 2u * kPerThread);
  for (const auto& line : lines) {
    auto event = nlohmann::json::parse(line);  // throws on a torn line
    auto& expected = next.at(event.at("kind").get<std::string>());
    EXPECT_EQ(event.at("id"), std::to_string(expected++) + std::string(200, 'x'));
  }
}

TEST(EventsLogTest, EventsThatCannotBeWrittenAreErrorLinesAndCounted) {
  // A device that is always full: every write fails as on a full disk.
  LogCapture capture;
  EventsLog log("/dev/full", [] { return 2.0; });
  log.Append({{"kind", "analytics"}, {"id", "LoadVersion:Start:1.0"}});
  log.Append({{"kind", "attribution"}, {"id", "AD10"}});
  EXPECT_EQ(log.failedWrites(), 2u);
  // The error text carries the whole event with its time, so what could not be stored can still be
  // read from the log output.
  EXPECT_EQ(capture.Texts(LogLevel::Error),
            (std::vector<std::string>{
                R"(EventsLog /dev/full: cannot write the event {"kind":"analytics","id":"LoadVersion:Start:1.0","t":2.0})",
                R"(EventsLog /dev/full: cannot write the event {"kind":"attribution","id":"AD10","t":2.0})"}));
}

}  // namespace
}  // namespace hatchway

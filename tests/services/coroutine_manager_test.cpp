/*
 * Checks a static interface that runs routines, timeouts and pause handlers by way of one
 * component in the scene. The instance becomes available when an engine step starts that
 * component, so routines can be added only after it, while pause handlers go into a static list
 * that can be filled earlier. SetPaused calls the handlers in list order before it returns. As the
 * instance and the list are static, the tests reset them to keep apart.
 */
#include "services/coroutine_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace hatchway {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Trace = std::vector<std::string>;

// Calling this only creates the routine; its body first runs when AddCoroutine starts it. The
// trace is held by pointer and must outlive the routine.
Routine Steps(Trace* trace) {
  trace->push_back("first step");
  co_await NextFrame{};
  trace->push_back("second step");
}

TEST(CoroutineManagerBeforeStart, RoutinesNeedTheInstanceButNullHandlesAreIgnored) {
  CoroutineManager::Reset();
  Engine engine;
  SceneObject::Create("Launcher")->AddComponent<CoroutineManager>();  // added, not started yet
  Trace trace;
  EXPECT_THROW(CoroutineManager::AddCoroutine(Steps(&trace)), std::logic_error);
  // The exception comes before the first step, so a rejected routine has no side effects.
  EXPECT_THAT(trace, IsEmpty());
  CoroutineManager::RemoveCoroutine(nullptr);
  CoroutineManager::ClearTimeout(nullptr);
  engine.Step(0.1f);
  EXPECT_NE(CoroutineManager::instance.get(), nullptr);
}

// Starts the routines of the launcher; added first, it still starts after the scheduler.
struct Launcher : Component {
  Trace* trace = nullptr;
  // AddCoroutine throws without an instance, so this call relies on the scheduler having started
  // already.
  void Start() override { CoroutineManager::AddCoroutine(Steps(trace)); }
};

class CoroutineManagerTest : public ::testing::Test {
 protected:
  CoroutineManagerTest() {
    CoroutineManager::Reset();
    auto* obj = SceneObject::Create("Launcher");
    obj->AddComponent<Launcher>()->trace = &trace;
    obj->AddComponent<CoroutineManager>();
    // Starts both components, and with them the launcher's routine, which stops at its NextFrame.
    engine.Step(0.1f);
    // Removes "first step" only. The routine is still waiting, so the next engine step adds
    // "second step" to the trace; the pause tests below avoid that by not stepping.
    trace.clear();
  }
  ~CoroutineManagerTest() override { CoroutineManager::Reset(); }

  Engine engine;
  Trace trace;
};

TEST_F(CoroutineManagerTest, RunsRoutinesOnTheInstanceFirstStepAtOnce) {
  engine.Step(0.1f);
  EXPECT_THAT(trace, ElementsAre("second step"));  // the launcher's routine, started in its Start
  trace.clear();
  const RoutineHandle h = CoroutineManager::AddCoroutine(Steps(&trace));
  EXPECT_THAT(trace, ElementsAre("first step"));
  // Removed while it waits for the next frame, the routine never reaches its second step.
  CoroutineManager::RemoveCoroutine(h);
  engine.Step(0.1f);
  EXPECT_THAT(trace, ElementsAre("first step"));
  CoroutineManager::RemoveCoroutine(h);  // a finished handle stays valid to pass
}

TEST_F(CoroutineManagerTest, CallLaterRunsOnceOnTheNextFrame) {
  int calls = 0;
  CoroutineManager::CallLater(Action::From([&] { ++calls; }));
  EXPECT_EQ(calls, 0);
  engine.Step(0.1f);
  EXPECT_EQ(calls, 1);
  engine.Step(0.1f);
  EXPECT_EQ(calls, 1);
}

TEST_F(CoroutineManagerTest, SetTimeoutAndClearTimeout) {
  Trace fired;
  const RoutineHandle kept = CoroutineManager::SetTimeout(0.5f, Action::From([&] { fired.push_back("kept"); }));
  const RoutineHandle cleared = CoroutineManager::SetTimeout(0.5f, Action::From([&] { fired.push_back("cleared"); }));
  EXPECT_TRUE(kept);
  CoroutineManager::ClearTimeout(cleared);
  Time::timeScale = 0.5f;  // frame-loop time: half as fast
  // Nine steps of 0.1 s at half speed make 0.45 s, just short of the 0.5 s timeout. The step of
  // 0.2 s below adds 0.1 s and takes it past.
  for (int i = 0; i < 9; ++i) engine.Step(0.1f);
  EXPECT_THAT(fired, IsEmpty());
  engine.Step(0.2f);
  EXPECT_THAT(fired, ElementsAre("kept"));
  CoroutineManager::ClearTimeout(kept);  // after it ran: nothing
  CoroutineManager::ClearTimeout(nullptr);
  engine.Step(1);
  EXPECT_THAT(fired, ElementsAre("kept"));
}

// A pause handler that writes "<name>:<flag>" and may act on the list while it runs.
struct Handler {
  std::string name;
  Trace* trace;
  std::function<void()> during;
  std::vector<ObjectPtr> boxes;
  void OnPause(ObjectPtr flag) {
    const bool* paused = Unbox<bool>(flag);
    trace->push_back(name + ":" + (paused ? (*paused ? "true" : "false") : "not a bool"));
    // Keeping the boxes alive makes comparing their addresses meaningful, since a freed box could
    // have its address used again.
    boxes.push_back(flag);
    // Runs after the trace entry is written, so a call that throws is still recorded.
    if (during) during();
  }
  // Builds a new delegate each time. Removal still finds the registered one because it is bound to
  // the same object and method, so a Handler must not move while it is in the list.
  ResLoadedHandler handler() { return ResLoadedHandler::Bind(this, &Handler::OnPause); }
};

TEST(CoroutineManagerPause, HandlersRegisteredBeforeTheInstanceExists) {
  CoroutineManager::Reset();
  Trace trace;
  Handler early{"early", &trace, {}, {}};
  // Unlike AddCoroutine, this works without an instance.
  CoroutineManager::AddApplicationPauseHandler(early.handler());
  {
    Engine engine;
    SceneObject::Create("Launcher")->AddComponent<CoroutineManager>();
    engine.Step(0.1f);
    engine.SetPaused(true);
    engine.SetPaused(false);
  }
  EXPECT_THAT(trace, ElementsAre("early:true", "early:false"));
  EXPECT_NE(early.boxes[0], early.boxes[1]);
  // The static list refers to early, a local, so the reset has to come before that goes out of
  // scope.
  CoroutineManager::Reset();
}

TEST_F(CoroutineManagerTest, DuplicatesAreCalledTwiceAndRemovalTakesTheFirst) {
  Handler a{"a", &trace, {}, {}}, b{"b", &trace, {}, {}};
  CoroutineManager::AddApplicationPauseHandler(a.handler());
  CoroutineManager::AddApplicationPauseHandler(b.handler());
  CoroutineManager::AddApplicationPauseHandler(a.handler());
  engine.SetPaused(true);
  EXPECT_THAT(trace, ElementsAre("a:true", "b:true", "a:true"));
  EXPECT_NE(a.boxes[0], a.boxes[1]);  // a fresh box for every call

  trace.clear();
  // The list a, b, a becomes b, a; taking the last match instead would leave a, b.
  CoroutineManager::RemoveApplicationPauseHandler(a.handler());
  Handler never{"never", &trace, {}, {}};
  // Removing a handler that was not added changes nothing.
  CoroutineManager::RemoveApplicationPauseHandler(never.handler());
  engine.SetPaused(false);
  EXPECT_THAT(trace, ElementsAre("b:false", "a:false"));
}

TEST_F(CoroutineManagerTest, ThePassReadsTheListAsItIsBeforeEveryCall) {
  Handler first{"first", &trace, {}, {}}, second{"second", &trace, {}, {}}, third{"third", &trace, {}, {}},
      added{"added", &trace, {}, {}};
  auto reset = [&] {
    CoroutineManager::pauseHandlerList.clear();
    for (auto* h : {&first, &second, &third}) {
      h->during = nullptr;
      CoroutineManager::AddApplicationPauseHandler(h->handler());
    }
    trace.clear();
  };

  reset();  // a handler that removes itself: the one that moves into its place is skipped
  // Removing index 0 moves second there, while the pass goes on to index 1, which now holds third.
  first.during = [&] { CoroutineManager::RemoveApplicationPauseHandler(first.handler()); };
  engine.SetPaused(true);
  EXPECT_THAT(trace, ElementsAre("first:true", "third:true"));

  reset();  // a handler that removes an earlier one: again the next one is skipped
  // At index 1 the list shrinks to second, third, so the next index, 2, is past the end. The
  // engine is already paused from the round before, and setting the same state again still runs
  // the pass.
  second.during = [&] { CoroutineManager::RemoveApplicationPauseHandler(first.handler()); };
  engine.SetPaused(true);
  EXPECT_THAT(trace, ElementsAre("first:true", "second:true"));

  reset();  // one appended during the pass is called in that same pass
  first.during = [&] { CoroutineManager::AddApplicationPauseHandler(added.handler()); };
  engine.SetPaused(true);
  EXPECT_THAT(trace, ElementsAre("first:true", "second:true", "third:true", "added:true"));
}

TEST_F(CoroutineManagerTest, AFailingHandlerEndsThePassAndLeavesTheList) {
  Handler first{"first", &trace, {}, {}}, last{"last", &trace, {}, {}};
  first.during = [] { throw std::runtime_error("handler broke"); };
  CoroutineManager::AddApplicationPauseHandler(first.handler());
  CoroutineManager::AddApplicationPauseHandler(last.handler());
  // The exception reaches the caller of SetPaused, and last is not called.
  EXPECT_THROW(engine.SetPaused(true), std::runtime_error);
  EXPECT_THAT(trace, ElementsAre("first:true"));
  EXPECT_EQ(CoroutineManager::pauseHandlerList.size(), 2u);
}

}  // namespace
}  // namespace hatchway

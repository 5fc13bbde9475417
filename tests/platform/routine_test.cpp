/*
 * Checks coroutine routines driven by Engine::Step: what runs inside StartCoroutine, when a
 * co_await resumes, and how a routine ends by finishing, being stopped, throwing or losing its
 * component. The coroutines between the tests append short texts to a trace, so an expected list
 * fixes the order of steps and often their frame. A test starts them on a host component, steps
 * the engine by hand, then compares the trace, the handles and the number of routines the engine
 * still holds. A stopped routine's handle is done at once, while its entry may be counted until
 * the next pass.
 */
#include "platform/engine/routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/worker_task.h"
#include "support/step_until.h"

namespace hatchway {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Trace = std::vector<std::string>;

struct Host : Component {};

// Sets *flag while its frame lives: tells whether a stopped routine's frame was released.
struct Alive {
  // Not owned. The bool must outlive the coroutine frame, because the destructor writes through
  // this pointer.
  bool* flag;
  explicit Alive(bool* f) : flag(f) { *flag = true; }
  ~Alive() { *flag = false; }
};

// Leaves frames + 1 entries: "name 0" before the first wait, then one after each wait. With frames
// = 0 it never suspends and is finished when StartCoroutine returns. The name is taken by value so
// that the coroutine frame owns it; a reference to the caller's temporary would dangle after the
// first wait.
Routine Steps(Trace* trace, std::string name, int frames) {
  trace->push_back(name + " 0");
  for (int i = 1; i <= frames; ++i) {
    co_await NextFrame{};
    trace->push_back(name + " " + std::to_string(i));
  }
}

class RoutineTest : public ::testing::Test {
 protected:
  // The engine member is already constructed when this body runs, so the object is created with an
  // engine in place.
  RoutineTest() { host = SceneObject::Create("Host")->AddComponent<Host>(); }

  Engine engine;
  Host* host;
  Trace trace;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOnePerFrame) {
  const RoutineHandle h = host->StartCoroutine(Steps(&trace, "a", 2));
  EXPECT_THAT(trace, ElementsAre("a 0"));
  EXPECT_FALSE(h.done());
  engine.Step(0.1f);
  EXPECT_THAT(trace, ElementsAre("a 0", "a 1"));
  engine.Step(0.1f);
  // Done in the same step as the last entry; no further frame is needed to notice the end. The
  // third step only shows that nothing more runs.
  EXPECT_TRUE(h.done());
  engine.Step(0.1f);
  EXPECT_THAT(trace, ElementsAre("a 0", "a 1", "a 2"));
  EXPECT_EQ(engine.routines.Count(), 0u);
}

Routine WaitSeconds(Trace* trace, float s) {
  co_await Seconds{s};
  // Tenths of a second, cut to an integer, so 2.0 s reads as 20.
  trace->push_back("waited at " + std::to_string(static_cast<int>(Time::unscaledTime * 10)));
}

TEST_F(RoutineTest, SecondsFollowScaledTime) {
  Time::timeScale = 0.5f;
  host->StartCoroutine(WaitSeconds(&trace, 1));
  // Each step is 0.5 s of real and 0.25 s of game time, so the wait of 1 s ends in the fourth
  // step. The fifth step is spare: a routine waking one step late would write 25.
  for (int i = 0; i < 5 && trace.empty(); ++i) engine.Step(0.5f);
  EXPECT_THAT(trace, ElementsAre("waited at 20"));  // 1 s of game time is 2 s of real time
}

Routine WaitUntil(Trace* trace, std::shared_ptr<bool> cond, float timeout) {
  // The result tells the two ways out apart: true when the condition held, false when the time ran
  // out. The lambda holds its own shared_ptr, so the flag lives as long as the condition does.
  const bool held = co_await Until{[cond] { return *cond; }, timeout};
  trace->push_back(std::string(held ? "held" : "timed out") + " at frame " + std::to_string(Time::frameCount));
}

TEST_F(RoutineTest, UntilWithAndWithoutTimeOut) {
  auto cond = std::make_shared<bool>(false);
  host->StartCoroutine(WaitUntil(&trace, cond, -1));  // no time-out
  host->StartCoroutine(WaitUntil(&trace, cond, 1));   // gives up after 1 s of unscaled time
  Time::timeScale = 0;                                // time-outs do not stop with the game
  // Unscaled time is 0.9 s after three steps and 1.2 s after four, so the limit of 1 s is passed
  // in frame 4.
  for (int i = 0; i < 4; ++i) engine.Step(0.3f);
  EXPECT_THAT(trace, ElementsAre("timed out at frame 4"));
  *cond = true;
  engine.Step(0.3f);
  EXPECT_THAT(trace, ElementsAre("timed out at frame 4", "held at frame 5"));

  trace.clear();
  host->StartCoroutine(WaitUntil(&trace, cond, 1));  // already true: no wait at all
  EXPECT_THAT(trace, ElementsAre("held at frame 5"));
}

Routine WaitFor(Trace* trace, RoutineHandle other) {
  // Waits for a routine started separately, whereas Nested below awaits a Routine directly and so
  // runs it as part of itself.
  co_await other;
  trace->push_back("waiter resumed at frame " + std::to_string(Time::frameCount));
}

Routine Nested(Trace* trace) {
  trace->push_back("outer before");
  co_await Steps(trace, "inner", 2);
  trace->push_back("outer after at frame " + std::to_string(Time::frameCount));
}

TEST_F(RoutineTest, WaitingForAnotherRoutineAndANestedOne) {
  const RoutineHandle worker = host->StartCoroutine(Steps(&trace, "w", 2));
  host->StartCoroutine(WaitFor(&trace, worker));
  host->StartCoroutine(WaitFor(&trace, RoutineHandle{}));  // nothing to wait for
  engine.Step(0.1f);
  // An empty handle does not suspend, so that waiter wrote its line at frame 0, inside
  // StartCoroutine. The other one resumes in this second step, right after "w 2".
  engine.Step(0.1f);
  // The waiter goes on in the frame in which the routine it waits for ends.
  EXPECT_THAT(trace, ElementsAre("w 0", "waiter resumed at frame 0", "w 1", "w 2", "waiter resumed at frame 2"));

  trace.clear();
  host->StartCoroutine(Nested(&trace));
  // The frame count is 2 here, and the inner routine needs two frames, so the outer one goes on in
  // frame 4, the same frame as "inner 2". The third step adds nothing.
  for (int i = 0; i < 3; ++i) engine.Step(0.1f);
  EXPECT_THAT(trace, ElementsAre("outer before", "inner 0", "inner 1", "inner 2", "outer after at frame 4"));
}

Routine AwaitWorker(Trace* trace, std::thread::id* workerThread, std::thread::id* resumedOn) {
  auto task = RunOnWorker([] {
    // Makes it likely that the task is still running at the co_await, so that the routine really
    // has to suspend.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return std::this_thread::get_id();
  });
  *workerThread = co_await task;
  *resumedOn = std::this_thread::get_id();
  trace->push_back("done");
}

Routine AwaitFailingWorker(Trace* trace) {
  // The return type is spelled out because a body that only throws would be deduced as void, which
  // std::to_string below could not take.
  auto task = RunOnWorker([]() -> int { throw std::runtime_error("worker broke"); });
  // The worker's exception comes out of the co_await, before push_back is reached, so the trace
  // stays empty.
  trace->push_back(std::to_string(co_await task));
}

Routine AwaitWithTimeOut(Trace* trace, std::shared_ptr<std::atomic<bool>> release) {
  // The task goes on after the routine has given up, so it holds its own reference to the flag.
  // The cap of 5000 rounds ends the worker even if the flag is never set.
  auto task = RunOnWorker([release] {
    for (int i = 0; i < 5000 && !release->load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 7;
  });
  const bool done = co_await Until{task.DoneCondition(), 0.5f};
  trace->push_back(done ? "done" : "gave up");
}

TEST_F(RoutineTest, WorkerTaskComputedOffTheMainThreadAndResumedOnIt) {
  std::thread::id worker, resumed;
  host->StartCoroutine(AwaitWorker(&trace, &worker, &resumed));
  // The worker finishes in real time, not at a known frame, so a fixed number of steps would not
  // do. ASSERT stops the test here because unset ids would make the comparisons below meaningless.
  ASSERT_TRUE(test::StepUntil(engine, [&] { return !trace.empty(); }, 0.001f));
  ASSERT_THAT(trace, ElementsAre("done"));
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_EQ(resumed, std::this_thread::get_id());
}

TEST_F(RoutineTest, WorkerFailureEndsTheRoutineWithAnErrorLine) {
  LogCapture log;
  const RoutineHandle h = host->StartCoroutine(AwaitFailingWorker(&trace));
  EXPECT_TRUE(test::StepUntil(engine, [&] { return h.done(); }, 0.001f));
  EXPECT_TRUE(trace.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "worker broke"));
}

TEST_F(RoutineTest, UntilOnAWorkerTaskGivesUpAtItsTimeOut) {
  auto release = std::make_shared<std::atomic<bool>>(false);
  host->StartCoroutine(AwaitWithTimeOut(&trace, release));
  // Six steps rather than five, since five times 0.1f need not add up to exactly 0.5.
  for (int i = 0; i < 6; ++i) engine.Step(0.1f);
  EXPECT_THAT(trace, ElementsAre("gave up"));
  release->store(true);  // the late result only lands in the task's own state
}

// Has no end of its own. Whoever starts it must stop it before *alive goes out of scope, as
// releasing the frame writes to it.
Routine Guarded(Trace* trace, bool* alive) {
  Alive guard(alive);
  for (;;) {
    co_await NextFrame{};
    trace->push_back("tick");
  }
}

Routine StopsItself(Trace* trace, Host* host, std::shared_ptr<RoutineHandle> self) {
  // StartCoroutine runs the first step before it returns the handle, so *self is still empty then.
  // This wait delays the read until the caller has filled it in.
  co_await NextFrame{};
  // Does not cut the running step short: the routine ends at its next co_await, so "never" is not
  // written.
  host->StopCoroutine(*self);
  trace->push_back("rest of the step still runs");
  co_await NextFrame{};
  trace->push_back("never");
}

TEST_F(RoutineTest, StopByHandleAndHarmlessStops) {
  bool alive = false;
  const RoutineHandle h = host->StartCoroutine(Guarded(&trace, &alive));
  engine.Step(0.1f);
  host->StopCoroutine(h);
  EXPECT_FALSE(alive);  // its frame is released at once
  EXPECT_TRUE(h.done());
  engine.Step(0.1f);
  EXPECT_THAT(trace, ElementsAre("tick"));

  host->StopCoroutine(h);  // already stopped
  host->StopCoroutine(RoutineHandle{});
  const RoutineHandle finished = host->StartCoroutine(Steps(&trace, "f", 0));
  EXPECT_TRUE(finished.done());
  host->StopCoroutine(finished);

  trace.clear();
  auto self = std::make_shared<RoutineHandle>();
  *self = host->StartCoroutine(StopsItself(&trace, host, self));
  // The first step runs the self-stop; the other two would bring out "never" if the routine were
  // resumed.
  for (int i = 0; i < 3; ++i) engine.Step(0.1f);
  EXPECT_THAT(trace, ElementsAre("rest of the step still runs"));
  EXPECT_TRUE(self->done());
  EXPECT_EQ(engine.routines.Count(), 0u);
}

Routine Throws(Trace* trace, int afterFrames) {
  for (int i = 0; i < afterFrames; ++i) co_await NextFrame{};
  trace->push_back("throwing");
  throw std::runtime_error("step broke");
}

TEST_F(RoutineTest, AnExceptionEndsOnlyItsRoutineAndIsLogged) {
  LogCapture log;
  // The exception does not reach the caller: StartCoroutine returns a handle that is already done.
  const RoutineHandle first = host->StartCoroutine(Throws(&trace, 0));  // inside the start call
  EXPECT_TRUE(first.done());
  const RoutineHandle later = host->StartCoroutine(Throws(&trace, 1));
  const RoutineHandle other = host->StartCoroutine(Steps(&trace, "o", 3));
  for (int i = 0; i < 3; ++i) engine.Step(0.1f);
  // The second "throwing" comes before "o 1" because routines take their turns in the order they
  // were started.
  EXPECT_THAT(trace, ElementsAre("throwing", "o 0", "throwing", "o 1", "o 2", "o 3"));
  EXPECT_TRUE(later.done());
  EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre(HasSubstr("step broke"), HasSubstr("step broke")));
}

TEST_F(RoutineTest, AConditionThatThrowsEndsOnlyItsRoutine) {
  LogCapture log;
  auto broken = [] () -> Routine {
    // The first check, made at the co_await, returns false so that the routine suspends; the
    // second one throws, during an engine pass. The other routine must still get its turn in that
    // pass.
    co_await Until{[] () -> bool { static int calls = 0; if (++calls > 1) throw std::runtime_error("condition broke"); return false; }};
  };
  const RoutineHandle h = host->StartCoroutine(broken());
  host->StartCoroutine(Steps(&trace, "o", 3));
  for (int i = 0; i < 3; ++i) engine.Step(0.1f);
  EXPECT_TRUE(h.done());
  EXPECT_THAT(trace, ElementsAre("o 0", "o 1", "o 2", "o 3"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "condition broke"));
}

TEST_F(RoutineTest, DestroyingTheComponentStopsItsRoutines) {
  bool alive = false;
  // A second component on the same object, to show that routines belong to the component and not
  // to its object.
  auto* other = host->gameObject()->AddComponent<Host>();
  const RoutineHandle h = host->StartCoroutine(Guarded(&trace, &alive));
  const RoutineHandle kept = other->StartCoroutine(Steps(&trace, "k", 3));
  engine.Step(0.1f);
  SceneObject::Destroy(host);
  EXPECT_TRUE(alive);  // destruction waits for the end of the frame
  engine.Step(0.1f);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(h.done());
  engine.Step(0.1f);
  // Guarded writes nothing when started, then ticks in frames 1 and 2. The tick in frame 2 comes
  // after Destroy was called, since the component goes at the end of that frame.
  EXPECT_THAT(trace, ElementsAre("k 0", "tick", "k 1", "tick", "k 2", "k 3"));
  EXPECT_TRUE(kept.done());
}

// Each frame: records its step, then stops the routines named in *victims.
Routine Stopper(Trace* trace, std::string name, Host* host, std::vector<RoutineHandle>* victims) {
  for (;;) {
    // Waiting first lets the test put this routine's own handle into *victims, which is first read
    // in a later step.
    co_await NextFrame{};
    trace->push_back(name);
    for (const auto& v : *victims) host->StopCoroutine(v);
    // Reached even when the routine has just stopped itself, because its frame lives until the
    // running step ends.
    victims->clear();
  }
}

TEST_F(RoutineTest, RoutinesStoppedDuringAPassBeforeOrAfterTheirTurnAreGoneByItsEnd) {
  std::vector<RoutineHandle> victims;
  const RoutineHandle early = host->StartCoroutine(Steps(&trace, "early", 5));
  const RoutineHandle self = host->StartCoroutine(Stopper(&trace, "stopper", host, &victims));
  const RoutineHandle late = host->StartCoroutine(Steps(&trace, "late", 5));
  host->StartCoroutine(Steps(&trace, "ends", 1));
  engine.Step(0.1f);
  // Four were started, and the finished one was dropped within the pass.
  EXPECT_EQ(engine.routines.Count(), 3u);  // "ends" finished in its turn
  trace.clear();
  victims = {early, late, self};  // before, after and during its own turn
  engine.Step(0.1f);
  // "early" had its turn before the stop and so wrote "early 2"; "late" was stopped before its
  // turn, so there is no "late 2".
  EXPECT_THAT(trace, ElementsAre("early 2", "stopper"));
  EXPECT_TRUE(early.done() && late.done() && self.done());
  EXPECT_EQ(engine.routines.Count(), 0u);

  // Stopped between frames: gone on the next pass, the others go on.
  const RoutineHandle a = host->StartCoroutine(Steps(&trace, "a", 3));
  const RoutineHandle b = host->StartCoroutine(Steps(&trace, "b", 3));
  host->StopCoroutine(a);
  // A stop outside a pass leaves the entry in place, so both are still counted until the next
  // step.
  EXPECT_EQ(engine.routines.Count(), 2u);
  engine.Step(0.1f);
  EXPECT_EQ(engine.routines.Count(), 1u);
  EXPECT_FALSE(b.done());
}

TEST_F(RoutineTest, DestroyingAComponentStopsOnlyItsRoutinesStillRunning) {
  auto* other = SceneObject::Create("Other")->AddComponent<Host>();
  host->StartCoroutine(Steps(&trace, "done", 0));  // finished at once: nothing left to stop
  const RoutineHandle mine = host->StartCoroutine(Steps(&trace, "mine", 5));
  const RoutineHandle theirs = other->StartCoroutine(Steps(&trace, "theirs", 5));
  // This component has no routines at all, and destroying it must leave the routines of the others
  // running.
  auto* idle = SceneObject::Create("Idle")->AddComponent<Host>();
  SceneObject::Destroy(idle);
  engine.Step(0.1f);
  EXPECT_FALSE(mine.done());
  SceneObject::Destroy(host);
  engine.Step(0.1f);
  EXPECT_TRUE(mine.done());
  EXPECT_FALSE(theirs.done());
  other->StopAllCoroutines();
  EXPECT_TRUE(theirs.done());
  // "mine" was stopped at the end of the last frame, after the routines' pass, and "theirs"
  // between frames, so neither entry has been dropped yet.
  EXPECT_EQ(engine.routines.Count(), 2u);  // until the next pass
  engine.Step(0.1f);
  EXPECT_EQ(engine.routines.Count(), 0u);
}

Routine Starter(Trace* trace, Host* host) {
  co_await NextFrame{};
  trace->push_back("starter at frame " + std::to_string(Time::frameCount));
  // The child's first step runs nested in this call, so "child 0" comes before "starter goes on".
  // It joins while a pass is under way and must not get a turn in it, or "child 1" would already
  // appear in frame 1.
  host->StartCoroutine(Steps(trace, "child", 1));
  trace->push_back("starter goes on");
}

TEST_F(RoutineTest, ARoutineStartedInsideAStepRunsItsFirstStepAtOnceAndWaitsForTheNextFrame) {
  host->StartCoroutine(Starter(&trace, host));
  engine.Step(0.1f);
  EXPECT_THAT(trace, ElementsAre("starter at frame 1", "child 0", "starter goes on"));
  engine.Step(0.1f);
  EXPECT_THAT(trace, ElementsAre("starter at frame 1", "child 0", "starter goes on", "child 1"));
}

}  // namespace
}  // namespace hatchway

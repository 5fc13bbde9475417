// Game code that loops, eats memory or nests routines without end: each call is ended with a Lua
// error and the host goes on.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "platform/core/log.h"
#include "platform/core/stop_request.h"
#include "platform/script/call_budget.h"
#include "platform/script/script_domain.h"
#include "platform/script/script_error.h"
#include "support/script_host.h"

namespace hatchway {
namespace {

constexpr const char* kModule = "MainManager = {}\nfunction MainManager.Init() end\n";

class ScriptLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before Start, so the start-up runs under it too. The short budget keeps the tests with
    // endless loops brief.
    SetCallBudget(0.2);
    host.Start(kModule);
  }
  void TearDown() override {
    // The budget and the stop request are process-wide; left in place they would cut short calls
    // in later tests.
    SetCallBudget(kDefaultCallBudget);
    ClearStopRequest();
  }
  // Counts log lines, not occurrences: find gives 0 or 1 per line, so a line that holds the text
  // twice adds one.
  std::size_t Errors(const std::string& text) const {
    std::size_t n = 0;
    for (const auto& line : log.Texts(LogLevel::Error)) n += line.find(text) != std::string::npos;
    return n;
  }

  test::ScriptHost host;
  LogCapture log;
};

TEST_F(ScriptLimitsTest, AnEndlessLoopInAnyCallIsEndedWithAnErrorNamingTheBudgetAndTheNextCallRuns) {
  // The cases cover the ways the host enters Lua. The second catches each error and loops on, so
  // ending it takes more than one error that pcall can swallow. Looper sets looped before it
  // hangs, so it overruns in a single frame.
  const struct {
    const char* what;
    const char* code;
  } cases[] = {
      {"a call from the host", "while true do end"},
      {"a loop that catches each error", "while true do pcall(function() while true do end end) end"},
      {"a routine's first step", "CoroutineManager.AddCoroutine(function() while true do end end)"},
      {"a routine's later step",
       "CoroutineManager.AddCoroutine(function() coroutine.yield() while true do end end)"},
      {"a callback on the next frame", "CoroutineManager.CallLater(function() while true do end end)"},
      {"a timer", "CoroutineManager.SetTimeout(0.01, function() while true do end end)"},
      {"a sort comparator", "local t = {} for i = 1, 100 do t[i] = i end "
                            "table.sort(t, function(a, b) while true do end end)"},
      {"a script component's Update",
       "Looper = setmetatable({}, {__index = Component}) Looper.__index = Looper "
       "function Looper:Update() if not looped then looped = true while true do end end end "
       "SceneObject.Create('looper'):AddComponent(Looper)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, lines from earlier cases would be counted below.
    log.Clear();
    const std::string error = host.Run(c.code);
    // Gives the deferred cases their turn: three frames are 0.048 s, past the 0.01 s timer.
    host.res.Step(3);
    EXPECT_EQ(Errors("a call into game code ran past its time budget of 0.2 s and was ended"), 1u);
    // The error comes back from Run if the loop ran inside that call; otherwise it is logged with
    // its traceback.
    EXPECT_TRUE(error.find("game code ran past its time budget of 0.2 s") != std::string::npos ||
                Errors("game code ran past its time budget of 0.2 s\nstack traceback") == 1u)
        << error;
    EXPECT_EQ(host.Eval("1 + 1"), "2");
  }
}

// Does not use the fixture, whose SetUp needs a start that succeeds.
TEST(ScriptModuleLimitsTest, AModuleBodyThatNeverEndsIsEndedAndTheStartUpFailsNamingTheBudget) {
  SetCallBudget(0.2);
  test::ScriptHost host;
  try {
    host.Start("MainManager = {}\nfunction MainManager.Init() end\nwhile true do end\n");
    // Reports without leaving the function, as the EXPECT in the handler does, so the budget is
    // restored either way.
    ADD_FAILURE() << "started";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("game code ran past its time budget of 0.2 s"), std::string::npos) << e.what();
  }
  SetCallBudget(kDefaultCallBudget);
}

TEST_F(ScriptLimitsTest, AStopRequestEndsALongCallAtOnceAndAllowsTheNextOnceCleared) {
  // The request is made before the call, so the loop has to end with the stop message and not the
  // budget's. It stays in force until cleared, which is why the Eval comes after ClearStopRequest.
  RequestStop();
  EXPECT_NE(host.Run("while true do end").find("the run is stopping"), std::string::npos);
  EXPECT_EQ(Errors("the run is stopping"), 1u);
  ClearStopRequest();
  EXPECT_EQ(host.Eval("1 + 1"), "2");
}

TEST_F(ScriptLimitsTest, MemoryPastTheCapIsNotEnoughMemoryForTheGameAndTheHostGoesOn) {
  // One byte above the limit, so this single string can never fit, whatever else is in use.
  const std::string big = "string.rep('x', " + std::to_string(DefaultScriptMemoryLimit() + 1) + ")";
  EXPECT_NE(host.Run("held = " + big).find("not enough memory"), std::string::npos);
  // Growing by small steps ends the same way, and what was taken is given back.
  EXPECT_NE(host.Run("held = {} for i = 1, math.huge do held[i] = string.rep('y', 1 << 20) .. i end").find(
                "not enough memory"),
            std::string::npos);
  // The partly filled table is still held by the global; dropping it and collecting has to free
  // enough for the 1 MiB string (1 << 20 = 1048576) below.
  EXPECT_EQ(host.Run("held = nil collectgarbage()"), "");
  EXPECT_EQ(host.Eval("#string.rep('z', 1 << 20)"), "1048576");
}

TEST_F(ScriptLimitsTest, RoutinesThatStartRoutinesWithoutEndRaiseCStackOverflow) {
  // AddCoroutine runs a routine's first step inside the call, so each nest starts the next one
  // deeper on the C stack. The second form also queues a callback at each level, leaving work for
  // the frames after the failure.
  for (const char* code : {
           "local function nest() CoroutineManager.AddCoroutine(nest) end nest()",
           "local function nest() CoroutineManager.CallLater(function() end) CoroutineManager.AddCoroutine(nest) end nest()",
       }) {
    SCOPED_TRACE(code);
    log.Clear();
    host.Run(code);
    host.res.Step(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "C stack overflow"));
    EXPECT_EQ(host.Eval("1 + 1"), "2");
  }
}

TEST(CallBudgetTest, OnlyABudgetAboveZeroAndAtMostADayIsTaken) {
  // 1e9 seconds is far more than a day (86400). NaN needs care in the check, since every ordered
  // comparison with it is false.
  for (double bad : {0.0, -1.0, 1e9, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_THROW(SetCallBudget(bad), std::invalid_argument) << bad;
  }
  // A refused value must leave the budget as it was; this also relies on earlier tests having
  // restored the default.
  EXPECT_EQ(CallBudget(), kDefaultCallBudget);
}

}  // namespace
}  // namespace hatchway

namespace hatchway {
namespace {

// The comparison sorts the same list with itself as comparison, so it nests until Lua refuses to
// go deeper, and failures then occur at many levels. The test bounds the resulting output, both in
// lines and in bytes.
TEST_F(ScriptLimitsTest, ASortWhoseComparisonSortsAgainLogsABoundedNumberOfLines) {
  host.Run(R"(
    local list = {3, 1, 2, 5, 4}
    local function compare(a, b) ListUtils.Sort(list, compare) return a - b end
    ListUtils.Sort(list, compare)
  )");
  // Comes before the capture is read, so that the totals are taken after pending output has been
  // written.
  Log::Flush();
  std::size_t bytes = 0;
  for (const auto& line : log.Lines()) bytes += line.text.size();
  // Every comparison at every level fails and is logged, each traceback a little different from
  // the one before; runs of the same one are counted.
  EXPECT_LT(log.Lines().size(), 2000u);
  // 1 MiB in total, so a few enormous tracebacks would fail just as many short lines would.
  EXPECT_LT(bytes, 1u << 20);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "more times)")) << log.Lines().size();
}

}  // namespace
}  // namespace hatchway

#include "platform/core/fail.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace hatchway {
namespace {

using Lines = std::vector<std::string>;

// Counts how often the text of a trace is worked out: only a failing check may do it, as the
// text often reads what only then exists (an error's line, a missing part's name).
struct Text {
  int built = 0;
  std::string operator()(const std::string& s) {
    ++built;
    return s;
  }
};

int Returning(const std::optional<int>& error, Text& text) {
  HW_FAIL_COND_V(error, -1, "Step", text("line " + std::to_string(*error)));
  return 1;
}

int NullReturning(const std::shared_ptr<int>& value) {
  HW_FAIL_NULL_V(value, -1, "Step", "value");
  return *value;
}

TEST(Fail, ReturningFormsLogTheTraceAndReturnOnlyWhenTheCheckFails) {
  LogCapture log;
  Text text;
  EXPECT_EQ(Returning(std::nullopt, text), 1);
  EXPECT_EQ(NullReturning(std::make_shared<int>(7)), 7);
  EXPECT_EQ(text.built, 0);
  EXPECT_TRUE(log.Lines().empty());

  EXPECT_EQ(Returning(3, text), -1);
  EXPECT_EQ(NullReturning(nullptr), -1);
  EXPECT_EQ(text.built, 1);
  EXPECT_EQ(log.Texts(LogLevel::Error), (Lines{"跟踪Step line 3", "跟踪Step value==null"}));
}

TEST(Fail, TraceFormsLogAndYieldWhetherTheyLogged) {
  LogCapture log;
  Text text;
  const std::shared_ptr<int> none;
  EXPECT_FALSE(HW_TRACE_IF(false, "Step", text("unused")));
  EXPECT_TRUE(HW_TRACE_IF(true, "Step", text("said")));
  EXPECT_FALSE(HW_TRACE_NULL(std::make_shared<int>(1), "Step", "value"));
  EXPECT_TRUE(HW_TRACE_NULL(none, "Step", "value"));
  EXPECT_EQ(text.built, 1);
  EXPECT_EQ(log.Texts(LogLevel::Error), (Lines{"跟踪Step said", "跟踪Step value==null"}));
}

}  // namespace
}  // namespace hatchway

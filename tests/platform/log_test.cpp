/*
 * Checks how the log folds a line repeated in a row, and when the count of the lines held back is
 * written. A LogCapture collects what reaches the sink, so the tests compare written lines, not
 * calls made.
 */
#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hatchway {
namespace {

TEST(Log, ALineThatComesAgainAndAgainIsWrittenFiveTimesThenCountedOnALineOfItsOwn) {
  LogCapture log;
  // With the call after the loop this makes 21 errors in a row: 5 written, 16 counted. The Info
  // line ends that run, which brings out the count.
  for (int i = 0; i < 20; ++i) Log::Error("bad_function_call");
  Log::Error("bad_function_call");  // the same text at another level is another line
  Log::Info("bad_function_call");
  for (int i = 0; i < 7; ++i) Log::Warning("slow frame");
  // No other line follows the seven warnings, so the flush is what writes their count, 7 - 5 = 2.
  Log::Flush();
  Log::Flush();  // told once
  const std::vector<std::string> expected = {
      "bad_function_call", "bad_function_call", "bad_function_call", "bad_function_call", "bad_function_call",
      "(the line above came 16 more times)", "bad_function_call", "slow frame", "slow frame", "slow frame",
      "slow frame", "slow frame", "(the line above came 2 more times)"};
  std::vector<std::string> texts;
  for (const auto& line : log.Lines()) texts.push_back(line.text);
  EXPECT_EQ(texts, expected);
  // The count line takes the level of the line it counts.
  EXPECT_EQ(log.Lines()[5].level, LogLevel::Error);
  EXPECT_EQ(log.Lines().back().level, LogLevel::Warning);
}

TEST(Log, ANewSinkStartsWithNoLineBefore) {
  // Six calls use up the five written ones, so the line after the capture begins would be held
  // back if the run carried over to the new sink.
  for (int i = 0; i < 6; ++i) Log::Info("once a frame");
  LogCapture log;
  Log::Info("once a frame");
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "once a frame");
}

}  // namespace
}  // namespace hatchway

/*
 * Builds the log texts of the defensive checks, with null checks going through the general trace
 * line.
 */
#include "platform/core/fail.h"

#include <string>

#include "platform/core/log.h"

namespace hatchway {

void LogTrace(std::string_view where, std::string_view what) {
  std::string line = "跟踪";
  line.append(where).append(" ").append(what);
  Log::Error(line);
}

void LogTraceNull(std::string_view where, std::string_view name) {
  // The name "resItem" becomes "resItem==null", which LogTrace puts after where and a space.
  std::string what(name);
  what += "==null";
  LogTrace(where, what);
}

void LogRepeatedInit(std::string_view manager) {
  std::string line(manager);
  line += "不允许重复执行初始化";
  Log::Warning(line);
}

}  // namespace hatchway

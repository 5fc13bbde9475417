#pragma once
// The system's defensive checks in one shape: log the line, then return usable data.
//
//   HW_FAIL_NULL(resItem, "ResManager.DownloadResItem", "resItem");  // 跟踪ResManager.DownloadResItem resItem==null
//   HW_FAIL_REPEATED_INIT(onFrame_, "ResManager");                   // ResManager不允许重复执行初始化
//   HW_FAIL_COND_V(error, false, "ResManager.PrepareForAb", what);   // 跟踪ResManager.PrepareForAb <what>
//   HW_TRACE_IF(!camera, "Loading.Start", what);                     // logged, and the work goes on
//
// The _V forms return a value; the plain forms return from a void function. HW_TRACE_IF and
// HW_TRACE_NULL are expressions that yield whether they logged, for the sites that go on, or that
// leave otherwise (co_return in a routine, continue in a loop):
//   if (HW_TRACE_IF(!loading, "Main.Run", what)) co_return;
#include <string_view>

namespace hatchway {

// "跟踪" + where + " " + what, at error level.
void LogTrace(std::string_view where, std::string_view what);
// where + " " + name + "==null" as a trace line.
void LogTraceNull(std::string_view where, std::string_view name);
// manager + "不允许重复执行初始化", at warning level.
void LogRepeatedInit(std::string_view manager);

}  // namespace hatchway

// what is only worked out when cond holds.
#define HW_TRACE_IF(cond, where, what) ((cond) ? (::hatchway::LogTrace((where), (what)), true) : false)
#define HW_TRACE_NULL(value, where, name) (!(value) ? (::hatchway::LogTraceNull((where), (name)), true) : false)

#define HW_FAIL_NULL_V(value, retval, where, name)     \
  do {                                                 \
    if (HW_TRACE_NULL(value, where, name)) return retval; \
  } while (0)
#define HW_FAIL_NULL(value, where, name) HW_FAIL_NULL_V(value, , where, name)

#define HW_FAIL_COND_V(cond, retval, where, what)     \
  do {                                                \
    if (HW_TRACE_IF(cond, where, what)) return retval; \
  } while (0)
#define HW_FAIL_COND(cond, where, what) HW_FAIL_COND_V(cond, , where, what)

#define HW_FAIL_REPEATED_INIT_V(initialised, retval, manager) \
  do {                                                        \
    if (initialised) {                                        \
      ::hatchway::LogRepeatedInit(manager);                   \
      return retval;                                          \
    }                                                         \
  } while (0)
#define HW_FAIL_REPEATED_INIT(initialised, manager) HW_FAIL_REPEATED_INIT_V(initialised, , manager)

/*
 * Turns analytics calls into event lines: plain events share the kind "analytics", ad events get
 * "ad" with four fields of their own.
 */
#include "platform/services/desktop_analytics.h"

namespace hatchway {

// Logged under the id "init", the same fields LogEvent("init") would write.
void DesktopAnalytics::Initialize() { log_->Append({{"kind", "analytics"}, {"id", "init"}}); }

void DesktopAnalytics::LogEvent(const std::string& id) { log_->Append({{"kind", "analytics"}, {"id", id}}); }

void DesktopAnalytics::LogAdEvent(AdAction action, AdType type, const std::string& network,
                                  const std::string& placement) {
  log_->Append({{"kind", "ad"},
                {"action", ToString(action)},
                {"adType", ToString(type)},
                {"network", network},
                {"placement", placement}});
}

}  // namespace hatchway

/*
 * Writes each tracked event as one line, its name as the id.
 */
#include "platform/services/desktop_attribution.h"

namespace hatchway {

void DesktopAttribution::TrackEvent(const std::string& name) { log_->Append({{"kind", "attribution"}, {"id", name}}); }

}  // namespace hatchway

#include "platform/scene/worker_task.h"

namespace hatchway::detail {

// Each task gets its own thread: tasks block on the network (resolve, receive) and must not
// hold up one another. They own only their shared state, so nothing needs to join them.
void SpawnWorker(std::function<void()> job) { std::thread(std::move(job)).detach(); }

}  // namespace hatchway::detail

#pragma once
// The development loop (hatchway --reload, development builds only): asks the content server
// for the version file once a second and, when a new content version appears, fetches its
// manifest and the bundles the game needs that are not on the device through the download
// queue, as the boot does, then restarts the game code in a fresh script domain and loads the
// scene that was active again, in the same process. Objects the old game kept across scene loads
// go with it. A reload that fails (a Lua error, a scene
// refused) leaves the running game as it was, says why, and waits for the next version.
#include <string>
#include <vector>

#include "platform/engine/routine.h"

namespace hatchway {

class ContentReload {
 public:
  struct Running {
    std::string baseUrl;  // the server the boot took its version from
    std::string version;
    std::vector<std::string> packageFiles;  // the package file list of http.dat
  };

  // Never ends; started on the scheduler once the game code runs.
  static Routine Watch(Running running, std::string startupFunc);
};

}  // namespace hatchway

#pragma once
// The game's clock in Unix seconds: the device clock until a time server answers, the server's
// time from then on, advanced by the engine's unscaled time so that moving the device clock
// does not move it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "services/sntp_packet.h"

namespace hatchway {

class TimeManager {
  class NTPClient;  // one exchange with the servers, in time_manager.cpp

 public:
  using _Mode = SntpMode;

  TimeManager() = delete;

  static constexpr std::array<const char*, 2> defaultHosts = {"pool.ntp.org", "time.google.com"};
  // The time servers, in the order they are tried.
  static inline std::array<std::string, 2> hostAry = {defaultHosts[0], defaultHosts[1]};
  // SNTP's port; tests point the client at a responder on loopback.
  static inline std::uint16_t port = 123;

  static inline std::int64_t serverTimestamp = 0;  // Unix seconds (UTC) when unscaledTime was taken
  static inline float unscaledTime = 0;
  static inline bool isEnabled = false;
  // The current client; only its result is stored.
  static inline std::shared_ptr<NTPClient> ntpClient;

  // Starts the provisional clock and an exchange with the servers. Main thread.
  static void Init();
  static std::int64_t timestamp();
  static bool enabled() { return isEnabled; }

  // Back to the state at class start (tests).
  static void Reset();
};

}  // namespace hatchway

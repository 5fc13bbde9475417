#pragma once
// An SNTP server on 127.0.0.1 with an ephemeral UDP port, for tests. It answers every request
// the way it is told to, with the transmit time it is given, and records the requests.
//
//   SntpResponder responder;
//   responder.SetTransmitTime(t);
//   TimeManager::hostAry = {"127.0.0.1", "127.0.0.1"}; TimeManager::port = responder.port();
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace hatchway::test {

enum class SntpAnswer {
  Good,        // 48 bytes, server mode
  ClientMode,  // 48 bytes, mode 3
  Short,       // 47 bytes, server mode
  Long,        // 60 bytes, server mode, leap alarm; header and extra bytes filled with junk
  Silent,      // no answer
};

class SntpResponder {
 public:
  explicit SntpResponder(SntpAnswer answer = SntpAnswer::Good);
  ~SntpResponder();
  SntpResponder(const SntpResponder&) = delete;
  SntpResponder& operator=(const SntpResponder&) = delete;

  std::uint16_t port() const;
  void SetAnswer(SntpAnswer answer);
  // The transmit time of later answers (default: the system clock when the answer goes out).
  void SetTransmitTime(std::chrono::system_clock::time_point t);
  // While held, requests wait; each Release answers the oldest waiting one.
  void Hold();
  void Release();

  // The requests received so far, as their bytes.
  std::vector<std::vector<std::uint8_t>> Requests() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The bytes of an SNTP timestamp for t: seconds since 1900 and the fraction in 2^-32 s.
std::vector<std::uint8_t> SntpTimestampBytes(std::chrono::system_clock::time_point t);

}  // namespace hatchway::test

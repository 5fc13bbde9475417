#pragma once
// The SNTP packet (RFC 4330) as the network clock uses it: the request it sends, and the mode
// and transmit timestamp of a reply. Multi-byte fields are big-endian.
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace hatchway {

using DateTime = std::chrono::system_clock::time_point;  // UTC

// The association mode in the low 3 bits of byte 0, as the clock names it.
enum class SntpMode { SymmetricActive = 0, SymmetricPassive = 1, Client = 2, Server = 3, Broadcast = 4, Unknown = 5 };

class SntpPacket {
 public:
  static constexpr std::size_t SNTPDataLength = 48;
  static constexpr std::uint8_t offTransmitTimestamp = 40;

  // The packet buffer: a request once Initialize ran, a reply's bytes as received after that.
  std::vector<std::uint8_t> SNTPData = std::vector<std::uint8_t>(SNTPDataLength);

  // The request: client mode, version 3, transmit time now (the engine's device clock in UTC).
  void Initialize();

  DateTime TransmitTimestamp() const;
  void TransmitTimestamp(DateTime value);
  SntpMode Mode() const;

  // The reply parser: the transmit time of a server's reply, or nothing when SNTPData is not one
  // (shorter than a packet, or in another mode). Nothing else of the reply is read.
  std::optional<DateTime> ServerTransmitTime() const;

  // Milliseconds since 1900-01-01 of the timestamp at offset, the fraction truncated.
  std::uint64_t GetMilliSeconds(std::uint8_t offset) const;
  // 1900-01-01 00:00:00 UTC plus milliseconds; std::out_of_range past what DateTime holds.
  static DateTime ComputeDate(std::uint64_t milliseconds);
  // Writes date at offset as a timestamp, to the millisecond.
  void SetDate(std::uint8_t offset, DateTime date);
};

}  // namespace hatchway

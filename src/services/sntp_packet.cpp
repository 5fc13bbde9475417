/*
 * Builds an SNTP request and reads the transmit time out of a reply, both in the same buffer.
 * Times pass from DateTime, through milliseconds since 1900, to 32-bit seconds and a 32-bit
 * fraction, and back. Initialize fills the request; a reply's bytes then replace it, and
 * ServerTransmitTime checks length and mode before reading them.
 */
#include "services/sntp_packet.h"

#include <stdexcept>

#include "platform/engine/engine.h"

namespace hatchway {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds k1900To1970{2'208'988'800'000};
// RFC 4330 eras: seconds with the top bit clear count from 2036-02-07 06:28:16 UTC (era 1), so
// the clock stays right past 2036; the cost is that times before 1968 cannot be read.
constexpr std::uint32_t kEraBit = 0x8000'0000u;
constexpr std::uint64_t kEraSeconds = std::uint64_t{1} << 32;

std::uint32_t ReadBE32(const std::vector<std::uint8_t>& data, std::size_t offset) {
  // at() throws std::out_of_range when fewer than four bytes follow offset.
  return std::uint32_t{data.at(offset)} << 24 | std::uint32_t{data.at(offset + 1)} << 16 |
         std::uint32_t{data.at(offset + 2)} << 8 | std::uint32_t{data.at(offset + 3)};
}

void WriteBE32(std::vector<std::uint8_t>& data, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) data.at(offset + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

void SntpPacket::Initialize() {
  SNTPData.assign(SNTPDataLength, 0);
  SNTPData[0] = 0x1B;  // leap indicator 0, version 3, mode 3 (client)
  TransmitTimestamp(Engine::Current().clock.Now());
}

DateTime SntpPacket::TransmitTimestamp() const { return ComputeDate(GetMilliSeconds(offTransmitTimestamp)); }

void SntpPacket::TransmitTimestamp(DateTime value) { SetDate(offTransmitTimestamp, value); }

SntpMode SntpPacket::Mode() const {
  static constexpr SntpMode byBits[8] = {SntpMode::Unknown,   SntpMode::SymmetricActive, SntpMode::SymmetricPassive,
                                         SntpMode::Client,    SntpMode::Server,          SntpMode::Broadcast,
                                         SntpMode::Unknown,   SntpMode::Unknown};
  // The wire's numbers differ from the enum's: bits 3 mean Client, whose enum value is 2. The mask
  // keeps the index within the eight entries.
  return byBits[SNTPData.at(0) & 0x7];
}

std::optional<DateTime> SntpPacket::ServerTransmitTime() const {
  // Size comes first, since Mode() would throw on an empty buffer.
  if (SNTPData.size() < SNTPDataLength || Mode() != SntpMode::Server) return std::nullopt;
  return TransmitTimestamp();
}

std::uint64_t SntpPacket::GetMilliSeconds(std::uint8_t offset) const {
  const std::uint32_t seconds = ReadBE32(SNTPData, offset);
  const std::uint64_t fraction = ReadBE32(SNTPData, std::size_t{offset} + 4);
  // Seconds 16 has the top bit clear, so it counts as 4294967312.
  const std::uint64_t s = (seconds & kEraBit) ? seconds : seconds + kEraSeconds;
  // The fraction is in units of 1/2^32 second: 0x80000000 * 1000 >> 32 gives 500 ms.
  return s * 1000 + ((fraction * 1000) >> 32);
}

DateTime SntpPacket::ComputeDate(std::uint64_t milliseconds) {
  using std::chrono::duration_cast;
  static const auto limit = static_cast<std::uint64_t>(
      (duration_cast<std::chrono::milliseconds>(DateTime::max().time_since_epoch()) + k1900To1970).count());
  // Tested before the conversion, which could overflow DateTime's count.
  if (milliseconds > limit) throw std::out_of_range("date out of range");
  const auto sinceUnix = std::chrono::milliseconds{static_cast<std::int64_t>(milliseconds)} - k1900To1970;
  return DateTime{duration_cast<DateTime::duration>(sinceUnix)};
}

void SntpPacket::SetDate(std::uint8_t offset, DateTime date) {
  // floor takes a time before 1970 to the earlier millisecond, where a plain cast would go toward
  // zero.
  const auto ms = static_cast<std::uint64_t>(
      (std::chrono::floor<milliseconds>(date.time_since_epoch()) + k1900To1970).count());
  const std::uint64_t s = ms / 1000;
  const std::uint64_t f = ((ms % 1000) << 32) / 1000;
  // The cast drops 2^32 seconds from an era 1 date; GetMilliSeconds adds them back.
  WriteBE32(SNTPData, offset, static_cast<std::uint32_t>(s));
  WriteBE32(SNTPData, std::size_t{offset} + 4, static_cast<std::uint32_t>(f));
}

}  // namespace hatchway

// Any datagram as an SNTP reply: the parser never crashes, accepts only whole server-mode
// packets, and the time it reads writes back to the same seconds and, to within the
// millisecond lost by truncating twice, the same fraction.
#include <cstddef>
#include <cstdint>

#include "services/sntp_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using hatchway::SntpPacket;
  SntpPacket reply;
  reply.SNTPData.assign(data, data + size);
  const auto time = reply.ServerTransmitTime();
  if (!time) return 0;
  if (size < SntpPacket::SNTPDataLength || (data[0] & 7) != 4) __builtin_trap();
  SntpPacket again;
  again.TransmitTimestamp(*time);
  for (std::size_t i = 40; i < 44; ++i)
    if (again.SNTPData[i] != data[i]) __builtin_trap();
  const auto read = reply.GetMilliSeconds(40);
  const auto reread = again.GetMilliSeconds(40);
  if (reread > read || reread + 1 < read) __builtin_trap();
  return 0;
}

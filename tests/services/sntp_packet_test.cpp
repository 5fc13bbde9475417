#include "services/sntp_packet.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "services/time_manager.h"

namespace hatchway {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

constexpr auto k1900 = sys_days{year{1900} / 1 / 1};
// The last second of NTP era 0 and the first of era 1.
constexpr auto kEraEnd = sys_days{year{2036} / 2 / 7} + 6h + 28min + 15s;

SntpPacket WithTimestamp(std::uint32_t seconds, std::uint32_t fraction) {
  SntpPacket p;
  for (int i = 0; i < 4; ++i) {
    p.SNTPData[40 + i] = static_cast<std::uint8_t>(seconds >> (24 - 8 * i));
    p.SNTPData[44 + i] = static_cast<std::uint8_t>(fraction >> (24 - 8 * i));
  }
  return p;
}

TEST(SntpPacket, RequestIsClientModeVersion3WithTheDeviceTimeInUtc) {
  EngineOptions options;
  options.clockStart = sys_days{year{2024} / 1 / 1} + 500ms + 999us;  // below a millisecond is dropped
  Engine engine(options);
  SntpPacket p;
  p.SNTPData.assign(47, 0xFF);  // a short reply left from an earlier attempt
  p.Initialize();

  std::vector<std::uint8_t> expected(48, 0);
  expected[0] = 0x1B;
  const std::uint8_t transmit[] = {0xE9, 0x3C, 0x7F, 0x00, 0x80, 0x00, 0x00, 0x00};
  std::copy(std::begin(transmit), std::end(transmit), expected.begin() + 40);
  EXPECT_EQ(p.SNTPData, expected);
}

TEST(SntpPacket, GetMilliSecondsTruncatesTheFractionAndReadsBothEras) {
  struct Case {
    std::uint32_t seconds, fraction;
    std::uint64_t ms;
  } cases[] = {
      {0xE93C7F00, 0x80000000, 3'913'056'000'500},      // 2024-01-01 00:00:00.5
      {0xE93C7F00, 0x00418937, 3'913'056'000'000},      // 0.99977 ms: truncated to 0
      {0xE93C7F00, 0x00418938, 3'913'056'000'001},      // just over 1 ms
      {0xFFFFFFFF, 0xFFFFFFFF, 4'294'967'295'999},      // end of era 0
      {0x80000000, 0x00000000, 2'147'483'648'000},      // 1968-01-20 03:14:08, the earliest time read
      {0x00000000, 0x00000000, 4'294'967'296'000},      // 2036-02-07 06:28:16, start of era 1
      {0x12CFF780, 0x00000000, 4'294'967'296'000 + 315'619'200'000},  // 2046-02-07 06:28:16
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithTimestamp(c.seconds, c.fraction).GetMilliSeconds(40), c.ms) << std::hex << c.seconds;
  }
}

TEST(SntpPacket, ComputeDateCountsMillisecondsFrom1900) {
  EXPECT_EQ(SntpPacket::ComputeDate(0), k1900);
  EXPECT_EQ(SntpPacket::ComputeDate(2'208'988'800'000), sys_days{year{1970} / 1 / 1});
  EXPECT_EQ(SntpPacket::ComputeDate(4'294'967'295'999), kEraEnd + 999ms);
  EXPECT_THROW(SntpPacket::ComputeDate(std::numeric_limits<std::uint64_t>::max()), std::out_of_range);
}

// The fraction is written rounded down and read rounded down, so a written time mostly reads
// back one millisecond early.
TEST(SntpPacket, SetDateWritesMillisecondsAndReadsBack) {
  struct Case {
    DateTime date;
    std::uint32_t seconds, fraction;
    DateTime readBack;
  } cases[] = {
      {sys_days{year{2024} / 1 / 1} + 123ms + 900us, 0xE93C7F00, 0x1F7CED91, sys_days{year{2024} / 1 / 1} + 122ms},
      {sys_days{year{2024} / 1 / 1} + 500ms, 0xE93C7F00, 0x80000000, sys_days{year{2024} / 1 / 1} + 500ms},
      {kEraEnd + 999ms, 0xFFFFFFFF, 0xFFBE76C8, kEraEnd + 998ms},
      {kEraEnd + 1s, 0x00000000, 0x00000000, kEraEnd + 1s},  // the seconds field wraps, era 1 reads it
      {sys_days{year{2046} / 2 / 7} + 6h + 28min + 16s, 0x12CFF780, 0, sys_days{year{2046} / 2 / 7} + 6h + 28min + 16s},
  };
  for (const auto& c : cases) {
    SntpPacket p;
    p.SetDate(40, c.date);
    EXPECT_EQ(p.SNTPData, WithTimestamp(c.seconds, c.fraction).SNTPData);
    EXPECT_EQ(p.TransmitTimestamp(), c.readBack);
  }
}

TEST(SntpPacket, ModeIsTheLowThreeBits) {
  using M = TimeManager::_Mode;
  const M byBits[8] = {M::Unknown, M::SymmetricActive, M::SymmetricPassive, M::Client,
                       M::Server,  M::Broadcast,       M::Unknown,          M::Unknown};
  for (int bits = 0; bits < 8; ++bits) {
    SntpPacket p;
    p.SNTPData[0] = static_cast<std::uint8_t>(0xD8 | bits);  // leap and version bits do not count
    EXPECT_EQ(p.Mode(), byBits[bits]) << bits;
  }
}

TEST(SntpPacket, ReplyIsJudgedOnLengthAndModeAlone) {
  const auto time = sys_days{year{2024} / 1 / 1} + 500ms;
  struct Case {
    std::size_t size;
    std::uint8_t byte0;
    bool accepted;
  } cases[] = {
      {48, 0x1C, true},   // server
      {60, 0x1C, true},   // longer: the extra bytes are not read
      {48, 0xE4, true},   // leap alarm, version 4
      {47, 0x1C, false},  // one byte short
      {0, 0x1C, false},
      {48, 0x1B, false},  // client
      {48, 0x1D, false},  // broadcast
  };
  for (const auto& c : cases) {
    SntpPacket p;
    p.SNTPData.assign(std::max<std::size_t>(c.size, 48), 0x5A);  // junk in every field not read
    p.SNTPData[0] = c.byte0;
    p.TransmitTimestamp(time);
    p.SNTPData.resize(c.size);
    const auto got = p.ServerTransmitTime();
    ASSERT_EQ(got.has_value(), c.accepted) << c.size << " " << int(c.byte0);
    if (got) {
      EXPECT_EQ(*got, time);
    }
  }
}

}  // namespace
}  // namespace hatchway

#pragma once
// Host names to addresses through the operating system's resolver. Blocks: call it on a worker.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hatchway {

enum class AddressFamily { IPv4, IPv6 };

struct IpAddress {
  AddressFamily family = AddressFamily::IPv4;
  std::array<std::uint8_t, 16> bytes{};  // network order; IPv4 uses the first four

  // Dotted decimal for IPv4, the usual colon form for IPv6.
  std::string ToString() const;
};

// The host's addresses in the resolver's order. Numeric hosts ("127.0.0.1", "::1") resolve
// without a query. Throws std::runtime_error with the resolver's own message on failure.
std::vector<IpAddress> ResolveHost(const std::string& host);

}  // namespace hatchway

/*
 * Wraps getaddrinfo and inet_ntop, copying each address out of the system's list into an IpAddress
 * that owns its bytes.
 */
#include "platform/net/resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace hatchway {

std::string IpAddress::ToString() const {
  char text[INET6_ADDRSTRLEN] = {};
  // The family decides how many of the 16 bytes are read, 4 or 16, so it must match what was
  // stored.
  inet_ntop(family == AddressFamily::IPv4 ? AF_INET : AF_INET6, bytes.data(), text, sizeof text);
  return text;
}

std::vector<IpAddress> ResolveHost(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;  // one entry per address instead of one per socket type
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  // Only EAI_SYSTEM leaves its reason in errno; other codes have their own text.
  if (rc != 0) throw std::runtime_error(rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc));
  // Frees the list on every way out, also when growing the vector throws.
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, freeaddrinfo);

  std::vector<IpAddress> list;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    IpAddress address;
    if (a->ai_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
      // The family stays at its default, IPv4.
      std::memcpy(address.bytes.data(), &in->sin_addr, 4);
    } else if (a->ai_family == AF_INET6) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ai_addr);
      address.family = AddressFamily::IPv6;
      std::memcpy(address.bytes.data(), &in6->sin6_addr, 16);
    } else {
      continue;
    }
    list.push_back(address);
  }
  return list;
}

}  // namespace hatchway

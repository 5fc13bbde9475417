#pragma once
// An IPv4 UDP socket for one request and its answer. Send and Receive block, so they run on a
// worker; Close may come from any thread and ends a Receive that is still waiting.
//
// Hold it by shared_ptr and let each worker keep a copy: the descriptors are released with the
// last holder, so a worker never touches a descriptor number that has been reused.
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/net/resolver.h"

namespace hatchway {

class UdpSocket {
 public:
  // Throws std::system_error with the system's message.
  UdpSocket();
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // The peer of every Send and the only sender Receive accepts. address must be IPv4.
  void Connect(const IpAddress& address, std::uint16_t port);
  // One datagram, whole.
  void Send(std::span<const std::uint8_t> datagram);
  // Waits for one datagram and returns its bytes; throws once the socket is closed.
  std::vector<std::uint8_t> Receive();
  void Close();

 private:
  int fd_ = -1;
  int wake_ = -1;  // readable once closed
  std::atomic<bool> closed_{false};
};

}  // namespace hatchway
